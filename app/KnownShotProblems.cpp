/*
 * Reads a list of expected screenshot problems and matches found problems against it. Each match
 * marks its entry as met, so after all pictures are checked the entries left over can be asked
 * for; asking earlier would report entries whose picture is still to come. Reading adds to the
 * entries already held.
 */
#include "app/KnownShotProblems.h"

#include <fnmatch.h>

#include <fstream>
#include <sstream>

namespace app {

namespace {

bool ShotMatches(const std::string& pattern, const std::string& shot) {
    // fnmatch returns 0 on a match; with no flags a '*' matches a '/' too.
    return fnmatch(pattern.c_str(), shot.c_str(), 0) == 0;
}

// The first name a problem line quotes: the actor it is about.
std::string FirstQuoted(const std::string& problem) {
    // Gives an empty string when there is no complete pair of quotes; as entries must have an
    // actor, such a problem is never explained.
    const size_t open = problem.find('"');
    if (open == std::string::npos) return {};
    const size_t close = problem.find('"', open + 1);
    if (close == std::string::npos) return {};
    return problem.substr(open + 1, close - open - 1);
}

}  // namespace

bool KnownShotProblems::Read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the known screenshot problems " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

bool KnownShotProblems::Parse(const std::string& text, const std::string& name, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    // Counts blank and comment lines too, so the number in an error is the line's place in the
    // file.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        KnownShotProblem entry;
        if (!(words >> entry.shot) || entry.shot[0] == '#') continue;
        words >> entry.actor;
        // The reason is the rest of the line, spaces included; the trimming below also drops the
        // '\r' of Windows line ends.
        std::getline(words >> std::ws, entry.why);
        while (!entry.why.empty() && (entry.why.back() == ' ' || entry.why.back() == '\r')) entry.why.pop_back();
        if (entry.actor.empty() || entry.why.empty()) {
            error = name + ":" + std::to_string(number) + ": a known problem names its picture, its actor and why";
            return false;
        }
        entry.line = number;
        m_Entries.push_back(std::move(entry));
    }
    return true;
}

const KnownShotProblem* KnownShotProblems::Explain(const std::string& shot, const std::string& problem) {
    const std::string actor = FirstQuoted(problem);
    // The first matching entry wins, so a later one that overlaps it stays unmet.
    for (KnownShotProblem& entry : m_Entries)
        if (entry.actor == actor && ShotMatches(entry.shot, shot)) {
            entry.met = true;
            return &entry;
        }
    return nullptr;
}

std::vector<const KnownShotProblem*> KnownShotProblems::Unmet(const std::set<std::string>& levels) const {
    std::vector<const KnownShotProblem*> unmet;
    // The level is the first three characters, "L08" of "L08_S3_options", so a pattern must spell
    // these out to be reported. The pointers refer into m_Entries and do not survive reading more
    // entries.
    for (const KnownShotProblem& entry : m_Entries)
        if (!entry.met && levels.count(entry.shot.substr(0, 3))) unmet.push_back(&entry);
    return unmet;
}

}  // namespace app
