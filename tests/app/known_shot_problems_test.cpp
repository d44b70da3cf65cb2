// The list of screenshot problems the story itself sets up: how a line is read, which problem it
// explains, and what is left unmet.
#include <gtest/gtest.h>

#include <string>

#include "app/KnownShotProblems.h"

namespace {

using app::KnownShotProblems;

// The four lines are a comment, an entry, a blank line and an entry. The last ends in a carriage
// return and newline, yet its reason is later compared exactly, so the parser must drop the
// carriage return along with the newline.
const char* const kList =
    "# the chase of level 8\n"
    "L08_S3_options  Level_8/Situation3/Mafia1   the men stop 18 units behind the hero\n"
    "\n"
    "L13_S*_options*  Level_13/Bike/RosePlace/Rose  riders keep their seats' size under camera 20\r\n";

// Explain gets the picture's name and the whole problem sentence, and must match both before it
// hands back an entry. A near miss in either one gives nullptr, which keeps a listed problem from
// excusing a new one.
TEST(KnownShotProblems, AnEntryExplainsItsActorInItsPicturesOnly) {
    KnownShotProblems known;
    std::string error;
    ASSERT_TRUE(known.Parse(kList, "list", error)) << error;
    struct Case {
        const char* shot;
        const char* problem;
        const char* why;  // nullptr: not explained
    };
    // A star may also stand for nothing: "L13_S*_options*" takes "L13_S2_options" as well as
    // "L13_S2_options_rescued", but not "L13_S2_right", which lacks "_options". The level 8 entry
    // has no star, so its "_right" picture stays unexplained.
    const Case cases[] = {
        {"L08_S3_options", "actor \"Level_8/Situation3/Mafia1\" acts in the situation but is out of view at the choice",
         "the men stop 18 units behind the hero"},
        {"L08_S3_right", "actor \"Level_8/Situation3/Mafia1\" acts in the situation but is out of view at the result",
         nullptr},
        {"L08_S3_options", "actor \"Level_8/Situation3/Mafia2\" acts in the situation but is out of view at the choice",
         nullptr},
        // The actor is the first name quoted: hidden behind the listed one is another problem.
        {"L08_S3_options", "actor \"Level_8/Zavo\" [1, 2, 3, 4] is hidden behind actor \"Level_8/Situation3/Mafia1\"",
         nullptr},
        {"L13_S2_options", "person \"Level_13/Bike/RosePlace/Rose\" stands 50 px tall at the choice",
         "riders keep their seats' size under camera 20"},
        {"L13_S2_options_rescued", "person \"Level_13/Bike/RosePlace/Rose\" stands 50 px tall at the choice",
         "riders keep their seats' size under camera 20"},
        {"L13_S2_right", "person \"Level_13/Bike/RosePlace/Rose\" stands 50 px tall at the choice", nullptr},
    };
    for (const Case& c : cases) {
        const auto* entry = known.Explain(c.shot, c.problem);
        // The fatal assertion comes first because the next line reads through the pointer.
        if (c.why) {
            ASSERT_NE(entry, nullptr) << c.shot << ": " << c.problem;
            EXPECT_EQ(entry->why, c.why);
        } else {
            EXPECT_EQ(entry, nullptr) << c.shot << ": " << c.problem;
        }
    }
}

TEST(KnownShotProblems, WhatNothingMetIsToldForTheLevelsPictured) {
    KnownShotProblems known;
    std::string error;
    ASSERT_TRUE(known.Parse(kList, "list", error)) << error;
    // The answer is dropped on purpose: a successful Explain marks its entry as met, and Unmet
    // reads that mark. One matching picture, here of situation 1, is enough for an entry whose
    // pattern covers several.
    known.Explain("L13_S1_options", "person \"Level_13/Bike/RosePlace/Rose\" stands 50 px tall");
    EXPECT_TRUE(known.Unmet({"L13"}).empty());
    ASSERT_EQ(known.Unmet({"L08", "L13"}).size(), 1u);
    EXPECT_EQ(known.Unmet({"L08"})[0]->line, 2);
    EXPECT_TRUE(known.Unmet({"L01"}).empty());  // a level not pictured says nothing
}

TEST(KnownShotProblems, ALineWithoutItsActorOrWhyIsRefusedWithItsPlace) {
    // The first text lacks both actor and reason, the second only the reason, and it stands after
    // a good comment line. Either way the error must carry the name handed to Parse and say that
    // the why is needed.
    for (const char* text : {"L08_S3_options\n", "# fine\nL08_S3_options Level_8/Situation3/Mafia1\n"}) {
        KnownShotProblems known;
        std::string error;
        EXPECT_FALSE(known.Parse(text, "known.txt", error)) << text;
        EXPECT_NE(error.find("known.txt:"), std::string::npos) << error;
        EXPECT_NE(error.find("why"), std::string::npos) << error;
    }
    // A list that cannot be opened is an error that names its path, not an empty list.
    KnownShotProblems missing;
    std::string error;
    EXPECT_FALSE(missing.Read("/nonexistent/known.txt", error));
    EXPECT_NE(error.find("/nonexistent/known.txt"), std::string::npos) << error;
}

}  // namespace
