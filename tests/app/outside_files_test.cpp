// Files from someone else, as the `zavo` binary meets them: a recording sent with a bug report, a
// level file an author shares. Each case is a small file made to hurt (crash the game, fill the
// disk, read outside the assets, run forever); each must end in a clear refusal or a normal run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using zqtest::RunZavo;

// The brackets balance, so Nested(2) is "[[]]": valid JSON, where depth alone can be the reason to
// refuse it.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// `children` nested `depth` objects deep, as a level file.
std::string DeepLevel(size_t depth) {
    std::string text;
    // Each round opens an object and an array, so the JSON nests twice as deep as the children do:
    // DeepLevel(1) is three deep with the leaf, and DeepLevel(1000) is 2001 deep.
    for (size_t i = 0; i < depth; ++i) text += "{\"name\": \"n\", \"children\": [";
    text += "{\"name\": \"leaf\"}";
    for (size_t i = 0; i < depth; ++i) text += "]}";
    return text;
}

// Only regular files count. With the error code given, a folder that cannot be opened yields an
// empty walk and a size of 0 instead of an exception, so a small size alone does not prove that
// anything was written.
uintmax_t SizeOfTree(const fs::path& dir) {
    uintmax_t size = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file()) size += e.file_size();
    return size;
}

TEST(OutsideFiles, DeepSetUpValuesAreABadScriptAndNothingIsWritten) {
    zqtest::TempDir dir;
    // The folder is never created by the test. Its absence after a run shows that the game wrote
    // nothing to the default place for its data.
    const fs::path home = dir.Path() / "home";  // where a player's own data would be
    struct Case {
        std::string script;
        const char* inOutput;
    };
    // The three values pass the limit of 128 by far, and reach the parser by different ways:
    // inside an object of services, as the whole value of services, and as the content of a data
    // file.
    const Case cases[] = {
        {"services {\"cloud\": {\"remote\": {\"x\": " + Nested(40000) + "}}}\nwait 1\n",
         "line 1: services takes a JSON object"},
        {"services " + Nested(100000) + "\n", "nested deeper than 128"},
        {"data-file x.json " + Nested(20000) + "\nwait 1\n", "line 1: data-file takes the file's JSON on its line"},
    };
    for (const Case& c : cases) {
        const fs::path script = dir.Path() / "deep.script";
        zqtest::WriteFile(script, c.script);
        const auto r = RunZavo("--headless --script " + script.string(), "XDG_DATA_HOME=" + home.string());
        // A refused script ends with status 2. The output is cut to 300 characters in the messages
        // so that a failure which does echo the value stays readable.
        EXPECT_EQ(r.status, 2) << r.output.substr(0, 300);
        EXPECT_NE(r.output.find(c.inOutput), std::string::npos) << r.output.substr(0, 300);
        // The shortest value, Nested(20000), is 40000 characters long, so an output that repeated
        // it whole could not stay below 4096.
        EXPECT_LT(r.output.size(), 4096u) << "the refusal does not repeat the value";
        EXPECT_FALSE(fs::exists(home));
    }
}

TEST(OutsideFiles, AServicesLinePlaysInADataDirOfItsOwnAndFilesAreWrittenAsTheyCame) {
    zqtest::TempDir dir;
    const fs::path home = dir.Path() / "home";
    const fs::path script = dir.Path() / "services.script";
    // Deep, but within the limit: written out on one line, no larger than it came.
    const std::string value = "{\"a\":" + std::string(100, '[') + "1" + std::string(100, ']') + "}";
    // The value is 101 deep, one object around 100 arrays, and so under the limit of 128. It must
    // stand on the data-file line whole, as a line break would end the command.
    zqtest::WriteFile(script,
                      "services {\"cloud\": {\"remote\": {\"key_inters\": 30}}}\n"
                      "data-file extra.json " +
                          value +
                          "\n"
                          "wait 2\n");
    // No data dir is given, so the default one would be used if the services line did not send the
    // run elsewhere.
    const auto scratch = RunZavo("--headless --script " + script.string(), "XDG_DATA_HOME=" + home.string());
    EXPECT_EQ(scratch.status, 0) << scratch.output;
    EXPECT_FALSE(fs::exists(home)) << "a script that sets the services never plays in the player's own folder";

    // The same again without the data-file line, to show that the services line is enough by
    // itself to keep the run out of the default folder.
    zqtest::WriteFile(script, "services {\"cloud\": {\"remote\": {\"key_inters\": 30}}}\nwait 2\n");
    EXPECT_EQ(RunZavo("--headless --script " + script.string(), "XDG_DATA_HOME=" + home.string()).status, 0);
    EXPECT_FALSE(fs::exists(home));

    const fs::path own = dir.Path() / "own";
    // Without a services line and with a data dir named, the file lands where it can be read back.
    zqtest::WriteFile(script, "data-file extra.json " + value + "\nwait 1\n");
    ASSERT_EQ(RunZavo("--headless --script " + script.string() + " --data-dir " + own.string()).status, 0);
    // The value of 207 characters comes back unchanged with one newline added. Indenting it would
    // add lines and spaces that grow with the depth.
    EXPECT_EQ(zqtest::ReadFile(own / "extra.json"), value + "\n");
    EXPECT_LT(SizeOfTree(own), 256u * 1024) << "the data dir grows with what the script holds, no faster";
}

TEST(OutsideFiles, ADeepLevelIsRefusedWithItsFileNotACrash) {
    zqtest::TempDir dir;
    const fs::path assets = dir.Path() / "assets";
    fs::copy(ZQ_ASSETS_DIR, assets, fs::copy_options::recursive);
    // Both depths must give the same refusal: the deeper one shows that the reader stops at the
    // limit instead of following the nesting down.
    for (const size_t depth : {1000u, 10000u}) {
        zqtest::WriteFile(assets / "Levels" / "Deep.json", DeepLevel(depth));
        const auto r = RunZavo("--headless --level Levels/Deep --seconds 1 --assets " + assets.string() +
                               " --data-dir " + (dir.Path() / "data").string());
        EXPECT_EQ(r.status, 1) << depth << ": " << r.output.substr(0, 300);
        // The "/" after the file name is the root of the document, so the problem is told for the
        // file as a whole.
        EXPECT_NE(r.output.find("assets/Levels/Deep.json: /: nested deeper than 128"), std::string::npos)
            << r.output.substr(0, 300);
        // The same file is met by the asset check, which reads it without playing it. It ends with
        // status 2 where the game ended with 1.
        const auto check = RunZavo("--check-assets --assets " + assets.string());
        EXPECT_EQ(check.status, 2) << check.output.substr(0, 300);
        EXPECT_NE(check.output.find("Deep.json"), std::string::npos) << check.output.substr(0, 300);
    }
}

TEST(OutsideFiles, ALevelIsReadFromTheAssetsOrTheScriptsOwnDataDirOnly) {
    zqtest::TempDir dir;
    const fs::path secret = dir.Path() / "secret.json";
    // The odd key serves as a marker: if it turns up in any output, the file was read and its
    // content shown.
    zqtest::WriteFile(secret, "{\"private_key_name\": 1}");
    const fs::path script = dir.Path() / "level.script";
    // The extension is left off, as in other level names, so the path does lead to the existing
    // file and the refusal is not merely for a missing one.
    const std::string outside = (dir.Path() / "secret").string();
    struct Case {
        std::string setup, args;
        const char* inOutput;
    };
    // The level comes by a script line in the first three cases and by the command line in the
    // last two. "Levels/../../secret" begins like a proper resource, but its second ".." climbs
    // out of the assets folder.
    const Case refused[] = {
        {"level " + outside + "\n", "",
         "is neither a resource of the assets folder nor a file of the script's own data dir"},
        {"level ../secret\n", "", "resource paths may not leave the assets folder"},
        {"own-store\nlevel " + outside + "\n", "", "nor a file of the script's own data dir"},
        {"", "--level " + outside, "nor a file of the script's own data dir"},
        {"", "--level Levels/../../secret", "may not leave the assets folder"},
    };
    for (const Case& c : refused) {
        // With an empty setup the script only waits, so the level can come from nowhere but the
        // arguments.
        zqtest::WriteFile(script, c.setup + "wait 1\n");
        const auto r = RunZavo("--headless --script " + script.string() + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.setup << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.inOutput), std::string::npos) << c.setup << c.args << ": " << r.output;
        EXPECT_EQ(r.output.find("private_key_name"), std::string::npos) << r.output;
    }
    // A template the script brings as a data file plays.
    const fs::path own = dir.Path() / "own";
    const std::string level = zqtest::ReadFile(fs::path(ZQ_ASSETS_DIR) / "Levels" / "Level_Template.json");
    std::string oneLine;
    // A data-file command takes its JSON on one line. Raw newlines cannot occur inside JSON
    // strings, so turning them into spaces alters only the layout.
    for (char ch : level) oneLine += ch == '\n' ? ' ' : ch;
    // The data-file line must come before the level line that uses it. The path is accepted
    // because it lies in the folder passed as the data dir, and the last line makes the run wait
    // until the level is built, so status 0 means more than a script that was read.
    zqtest::WriteFile(script, "data-file my_level.json " + oneLine + "\nlevel " + (own / "my_level").string() +
                                  "\nuntil level.built within 10\n");
    const auto played = RunZavo("--headless --script " + script.string() + " --data-dir " + own.string());
    EXPECT_EQ(played.status, 0) << played.output;
}

}  // namespace
