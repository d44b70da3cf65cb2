/*
 * Picks a body pose from an animator state's name, and translates between poses and their
 * lower-case names. PoseForState asks the caller's overrides first, then goes through a fixed word
 * table with a substring search that ignores the state's case, and falls back to standing. The
 * tables are constant and nothing is kept between calls.
 */
#include "engine/render/Pose.h"

#include <array>
#include <cctype>

namespace zq {

namespace {

// Indexed by the enum's value, so the entries must stay in the order of Pose: Pose::Fall is 3 and
// kNames[3] is "fall". A new pose needs its name at the same position.
constexpr std::array<std::string_view, 19> kNames{"stand", "walk",  "run",   "fall",  "lie",  "crouch", "swim",
                                                  "sit",   "jump",  "cheer", "sad",   "fear", "talk",   "think",
                                                  "punch", "throw", "hold",  "climb", "fly"};

// Words of state names and the pose they mean, tried in this order: "WalkScare" walks before it
// fears, "RunBack" runs, "PhoneTalk" talks, "SleepDetect" lies.
struct Word {
    std::string_view word;
    Pose pose;
};
// Where one word contains another with a different pose, the longer has to come first: "slapped"
// falls before "slap" can punch, and "takeaway" walks before "take" can hold. Words are written in
// lower case, because Contains lowers only the state's letters.
constexpr Word kWords[] = {
    {"swim", Pose::Swim},     {"float", Pose::Swim},    {"drown", Pose::Swim},    {"water", Pose::Swim},
    {"fall", Pose::Fall},     {"die", Pose::Fall},      {"dead", Pose::Fall},     {"faint", Pose::Fall},
    {"slapped", Pose::Fall},  {"knock", Pose::Fall},    {"slip", Pose::Fall},     {"trip", Pose::Fall},
    {"sleep", Pose::Lie},     {"lie", Pose::Lie},       {"down", Pose::Lie},      {"hide", Pose::Crouch},
    {"hidden", Pose::Crouch}, {"crouch", Pose::Crouch}, {"sneak", Pose::Crouch},  {"duck", Pose::Crouch},
    {"run", Pose::Run},       {"chase", Pose::Run},     {"flee", Pose::Run},      {"escape", Pose::Run},
    {"hurry", Pose::Run},     {"walk", Pose::Walk},     {"skip", Pose::Walk},     {"takeaway", Pose::Walk},
    {"move", Pose::Walk},     {"climb", Pose::Climb},   {"pullup", Pose::Climb},  {"fly", Pose::Fly},
    {"jump", Pose::Jump},     {"pop", Pose::Jump},      {"sit", Pose::Sit},       {"knit", Pose::Sit},
    {"pass", Pose::Cheer},    {"win", Pose::Cheer},     {"cheer", Pose::Cheer},   {"dance", Pose::Cheer},
    {"rescue", Pose::Cheer},  {"kiss", Pose::Hold},     {"loving", Pose::Hold},   {"fear", Pose::Fear},
    {"scare", Pose::Fear},    {"suprise", Pose::Fear},  {"surprise", Pose::Fear}, {"warning", Pose::Fear},
    {"shake", Pose::Fear},    {"fail", Pose::Sad},      {"sad", Pose::Sad},       {"cry", Pose::Sad},
    {"tired", Pose::Sad},     {"bye", Pose::Talk},      {"phone", Pose::Talk},    {"call", Pose::Talk},
    {"dial", Pose::Talk},     {"talk", Pose::Talk},     {"hear", Pose::Talk},     {"listen", Pose::Talk},
    {"scold", Pose::Talk},    {"threaten", Pose::Talk}, {"ask", Pose::Talk},      {"say", Pose::Talk},
    {"think", Pose::Think},   {"punch", Pose::Punch},   {"slap", Pose::Punch},    {"hit", Pose::Punch},
    {"kick", Pose::Punch},    {"crowbar", Pose::Punch}, {"tease", Pose::Punch},   {"push", Pose::Punch},
    {"spray", Pose::Punch},   {"throw", Pose::Throw},   {"toss", Pose::Throw},    {"hold", Pose::Hold},
    {"give", Pose::Hold},     {"get", Pose::Hold},      {"take", Pose::Hold},     {"catch", Pose::Hold},
    {"pull", Pose::Hold},     {"unlock", Pose::Hold},   {"use", Pose::Hold},      {"cling", Pose::Hold},
    {"open", Pose::Hold},
};

bool Contains(std::string_view state, std::string_view word) {
    if (word.size() > state.size()) return false;
    for (size_t i = 0; i + word.size() <= state.size(); ++i) {
        // The cast to unsigned char matters for bytes outside ASCII, since std::tolower is
        // undefined for negative values other than EOF.
        size_t k = 0;
        while (k < word.size() && std::tolower(static_cast<unsigned char>(state[i + k])) == word[k]) ++k;
        if (k == word.size()) return true;
    }
    return false;
}

}  // namespace

std::string_view PoseName(Pose pose) { return kNames[static_cast<size_t>(pose)]; }

// Compares the whole name, case included: "walk" gives Pose::Walk, "Walk" gives nullopt.
std::optional<Pose> PoseFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Pose>(i);
    return std::nullopt;
}

std::string PoseNames() {
    std::string out;
    for (auto n : kNames) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// An override has to equal the whole state name, case included, and the first equal one wins; a
// table word need only occur somewhere in it. Null overrides go straight to the table.
Pose PoseForState(std::string_view state, const PoseOverrides* overrides) {
    if (overrides)
        for (const auto& [name, pose] : *overrides)
            if (name == state) return pose;
    for (const Word& w : kWords)
        if (Contains(state, w.word)) return w.pose;
    return Pose::Stand;
}

}  // namespace zq
