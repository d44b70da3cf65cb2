// The authoring tools as commands of the `zavo` program: what they make of a bad command line
// or a bad trace, and that a page is one file that asks nothing of the network.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

using zqtest::RunZavo;

TEST(Timeline, ABadTraceIsNamedByLineAndACutOffEndIsLeftOut) {
    zqtest::TempDir dir;
    const auto trace = dir.Path() / "run.jsonl";
    const std::string good =
        R"({"event":"level.built","frame":3,"level":1,"t":0.05})"
        "\n"
        R"({"event":"options.shown","frame":9,"level":1,"situation":1,"sprites":["l1_opt_free_dog"],"t":0.15})"
        "\n";
    struct Case {
        std::string args, text;
        int status;
        std::string inOutput;
    };
    const Case cases[] = {
        {"", "", 2, "which trace?"},
        {"--frames 3", "", 2, "unexpected --frames"},
        {"missing.jsonl", "", 2, "cannot read the trace"},
        // A line that is no event is left out and counted; the page shows the rest.
        {trace.string(), good + "not json\n" + good, 0, "1 line is not a trace event"},
        {trace.string(),
         good + R"({"frame":1,"t":0})"
                "\n",
         0, "left out, the first " + trace.string() + ":3"},
        // Crafted lines: a frame of the wrong type or beyond any run, nested 200,000 deep.
        {trace.string(),
         good +
             R"({"event":"x","frame":"abc","t":0})"
             "\n" +
             R"({"event":"x","frame":1.1e49,"t":0})"
             "\n" +
             R"({"event":"x","frame":-4})"
             "\n" +
             R"({"event":"x","frame":1,"t":"1"})"
             "\n" +
             R"({"event":"x","frame":1,"deep":)" + std::string(200000, '[') + std::string(200000, ']') + "}\n" + good,
         0, "5 lines are not a trace event"},
        {trace.string(), "not json\n[1]\n", 2, "holds no trace event"},
        // A run killed while writing leaves half a line: the page shows what came before it.
        {trace.string(), good + R"({"event":"trig)", 0, "the last line is cut off"},
    };
    for (const Case& c : cases) {
        if (!c.text.empty()) zqtest::WriteFile(trace, c.text);
        const auto r = RunZavo("timeline " + c.args + " -o " + (dir.Path() / "page.html").string());
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.inOutput), std::string::npos) << c.args << ": " << r.output;
    }
    const std::string page = zqtest::ReadFile(dir.Path() / "page.html");
    EXPECT_NE(page.find("\"caption\":\"Free the dog\""), std::string::npos)
        << "the option card's caption from the assets";
    // One file: no script, style, picture or frame from anywhere else, and a policy that forbids them.
    for (const char* tag : {"<script", "<img", "<link", "<iframe"})
        for (size_t at = page.find(tag); at != std::string::npos; at = page.find(tag, at + 1)) {
            const std::string element = page.substr(at, page.find('>', at) - at);
            EXPECT_EQ(element.find("src="), std::string::npos) << element;
            EXPECT_EQ(element.find("href="), std::string::npos) << element;
        }
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);

    // Text of the trace cannot end the page's data early.
    zqtest::WriteFile(trace, R"({"event":"log","frame":1,"t":0,"text":"</script><b>x"})"
                             "\n");
    ASSERT_EQ(RunZavo("timeline " + trace.string()).status, 0);
    EXPECT_EQ(zqtest::ReadFile(dir.Path() / "run.html").find("</script><b>"), std::string::npos);
}

}  // namespace

TEST(StoryMap, ALevelThatCannotBeMappedIsNamedAndTheOthersAreStillDrawn) {
    zqtest::TempDir dir;
    const auto assets = dir.Path() / "assets";
    std::filesystem::copy(ZQ_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    zqtest::WriteFile(assets / "Levels" / "Level_2.json", "{ \"objects\": [");
    const auto map = dir.Path() / "map.svg";
    const auto r = RunZavo("story-map --levels 1-2 --assets " + assets.string() + " -o " + map.string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("level 1: 3 situations"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("level 2: 0 situations, never won"), std::string::npos) << r.output;
    const std::string svg = zqtest::ReadFile(map);
    EXPECT_NE(svg.find("data-caption=\"Free the dog\" data-outcome=\"pass\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"problem\""), std::string::npos) << "level 2 says why it is empty";

    EXPECT_EQ(RunZavo("story-map -o " + (dir.Path() / "map.png").string()).status, 2);
}
