// The command line as a player types it: the version, the window's shape, and what is refused
// with a reason (status 2) before anything starts.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace {

TEST(CommandLine, VersionWindowAndFullScreen) {
    const zqtest::ZavoRun version = zqtest::RunZavo("--version");
    EXPECT_EQ(version.status, 0);
    // Compared whole, so a stray log line beside the version would fail the test.
    EXPECT_EQ(version.output, std::string("zavo ") + ZQ_VERSION_STRING + "\n");

    // The arguments, and a piece of text that the output must contain.
    struct Case {
        std::string args;
        std::string inOutput;
    };
    // The --window values fail in different ways: a missing side, a trailing part after a
    // well-formed size, a minus sign, and 89x960 and 540x9000, which have the right form but a
    // side outside the accepted range. The last three are options that contradict --headless.
    const Case refused[] = {
        {"--window", "--window needs a value"},
        {"--window 540", "--window takes WIDTHxHEIGHT"},
        {"--window 540x", "--window takes WIDTHxHEIGHT"},
        {"--window x960", "--window takes WIDTHxHEIGHT"},
        {"--window 89x960", "--window takes WIDTHxHEIGHT"},
        {"--window 540x9000", "--window takes WIDTHxHEIGHT"},
        {"--window 540x960x2", "--window takes WIDTHxHEIGHT"},
        {"--window -540x960", "--window takes WIDTHxHEIGHT"},
        {"--headless --window 540x960", "--window shapes the window: leave out --headless"},
        {"--headless --fullscreen", "--fullscreen shapes the window: leave out --headless"},
        {"--headless --watch", "headless play never watches"},
    };
    // The status and the message are both checked, so a refusal for some other reason doesn't
    // pass.
    for (const Case& c : refused) {
        const zqtest::ZavoRun r = zqtest::RunZavo(c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.inOutput), std::string::npos) << c.args << ": " << r.output;
    }
    // Only the text is checked here: the help has to mention these options and environment
    // variables by name.
    const zqtest::ZavoRun help = zqtest::RunZavo("--help");
    for (const char* documented :
         {"--version", "--window WxH", "--fullscreen", "--watch", "ZQ_ASSETS", "ZQ_SOFTWARE_RENDERER", "ZQ_EMOJI_FONT"})
        EXPECT_NE(help.output.find(documented), std::string::npos) << documented;
}

}  // namespace
