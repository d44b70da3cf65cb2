#pragma once
// Problems the screenshot checks find that the story itself sets up: an actor the level's own
// camera or walks leave out of view at one picture, riders kept the size of their seats under a
// wide camera. Each is listed once with why (--shots-known FILE), so that the series can fail on
// every other problem of the same kind instead of letting a whole level off a check.
//
// One entry per line: the picture, the actor's path as the check names it, and why, after
// whitespace; a '*' in a picture's name stands for any part of it ("L13_S*_options*": every
// choice of level 13, rescued or not). '#' starts a comment line.
//
//   L08_S3_options  Level_8/Situation3/Mafia1  the men stop 18 units behind the hero
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace app {

struct KnownShotProblem {
    std::string shot;   // "L08_S3_options", or a pattern: "L13_S*_options*"
    std::string actor;  // "Level_8/Situation3/Mafia1"
    std::string why;
    int line = 0;
    bool met = false;
};

class KnownShotProblems {
public:
    // False, with `error` naming the file and line, on a line without a picture, an actor and why.
    bool Read(const std::filesystem::path& file, std::string& error);
    bool Parse(const std::string& text, const std::string& name, std::string& error);

    // The entry that explains `problem` in picture `shot` (the first name the problem quotes is
    // the entry's actor), marked met; nullptr when none does.
    const KnownShotProblem* Explain(const std::string& shot, const std::string& problem);

    // The entries of the levels given ("L08") that nothing met: the story no longer sets them up,
    // or the run did not picture them.
    std::vector<const KnownShotProblem*> Unmet(const std::set<std::string>& levels) const;

private:
    std::vector<KnownShotProblem> m_Entries;
};

}  // namespace app
