// The trace carries text from outside the game (script values, file names in log lines); whatever
// bytes arrive, every recorded event is well-formed UTF-8 and every sink can write it.
#include <gtest/gtest.h>

#include "engine/core/Utf8.h"
#include "engine/log/Trace.h"

namespace {

TEST(Trace, MalformedTextIsMendedBeforeAnySinkSeesIt) {
    zq::Trace trace;
    zq::TraceRecorder recorder;
    recorder.Attach(trace);
    std::vector<std::string> lines;
    trace.AddSink([&](const zq::Json& e) { lines.push_back(e.dump()); });  // the strict writer

    const std::string bad = "caf\xc3 \xff\xfe end";
    trace.Write("log", {{"text", bad}, {"params", {{"name" + bad, {"ok", bad}}}}});
    ASSERT_EQ(lines.size(), 1u);
    const zq::Json& e = recorder.Events().at(0);
    EXPECT_EQ(e["text"], "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD end");
    const auto& params = e["params"];
    ASSERT_EQ(params.size(), 1u);
    EXPECT_TRUE(zq::IsValidUtf8(params.begin().key()));
    EXPECT_EQ(params.begin().value()[0], "ok");
    EXPECT_TRUE(zq::IsValidUtf8(params.begin().value()[1].get<std::string>()));

    // Good text, accents and emoji included, goes through untouched.
    trace.Write("log", {{"text", "Café 🐕"}});
    EXPECT_EQ(recorder.Events().at(1)["text"], "Café 🐕");
}

// Every event is stamped with its frame and game time (to the millisecond) and named; a field of
// the same name as a stamp is the one the line keeps; fields that are not an object are dropped.
TEST(Trace, EventsAreStampedUnlessTheirFieldsSayOtherwise) {
    zq::Trace trace;
    zq::TraceRecorder recorder;
    recorder.Attach(trace);
    trace.SetClock(42, 1.23456);
    trace.Write("walk", {{"object", "Zavo"}, {"x", 1.5}});
    trace.Write("log", {{"frame", "mine"}, {"event", "other"}});
    trace.Write("tap", zq::Json::array({1, 2}));
    trace.Write("state", zq::Json());
    ASSERT_EQ(recorder.Events().size(), 4u);
    EXPECT_EQ(recorder.Events()[0].dump(), R"({"event":"walk","frame":42,"object":"Zavo","t":1.235,"x":1.5})");
    EXPECT_EQ(recorder.Events()[1].dump(), R"({"event":"other","frame":"mine","t":1.235})");
    EXPECT_EQ(recorder.Events()[2].dump(), R"({"event":"tap","frame":42,"t":1.235})");
    EXPECT_EQ(recorder.Events()[3].dump(), R"({"event":"state","frame":42,"t":1.235})");
}

TEST(Utf8, WellFormedOnly) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"\xc3\xa9", true},
        {"\xf0\x9f\x90\x95", true},
        {"\xc3", false},              // cut short
        {"\x80", false},              // a stray continuation byte
        {"\xc0\xaf", false},          // overlong
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // beyond Unicode
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zq::IsValidUtf8(c.text), c.valid) << c.text;
        EXPECT_TRUE(zq::IsValidUtf8(zq::ToValidUtf8(c.text))) << c.text;
        if (c.valid) {
            EXPECT_EQ(zq::ToValidUtf8(c.text), c.text);
        }
    }
    EXPECT_NO_THROW((void)zq::TraceLine(zq::Json{{"text", "\xff"}}));
}

}  // namespace

// A script's `until` and `expect` values arrive as text and match traced numbers by value: the
// floats of positions match the number written, whatever their size, and nearby numbers do not.
TEST(Trace, ScriptValuesMatchTracedNumbersByValue) {
    struct Case {
        float traced;
        const char* written;
        bool matches;
    };
    const Case cases[] = {
        {2.0f, "2", true},       {-3.0f, "-3", true},     {0.1f, "0.1", true},
        {80.4f, "80.4", true},   {124.5f, "124.5", true}, {1234.7f, "1234.7", true},
        {80.4f, "80.41", false}, {0.1f, "0.1001", false}, {2.0f, "two", false},
    };
    for (const Case& c : cases) {
        const zq::Json event{{"event", "walk"}, {"x", c.traced}};
        EXPECT_EQ(zq::TraceRecorder::Matches(event, "walk", {{"x", c.written}}), c.matches)
            << c.traced << " against " << c.written;
    }
}
