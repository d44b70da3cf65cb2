#pragma once
// A player that plays by itself, reading only what a player sees (the trace: options shown,
// results, popups) and tapping the named controls like a finger would.
//
//   right   tries options in order, keeps to those that passed, takes every rescue
//   wrong   avoids options it has seen pass and declines rescues: every level is lost at its
//           first situation (levels after the first are chosen in the level selection)
//   random  taps a random option, takes or declines rescues at random
//
// It prints one line per level when that level is decided.

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/log/Trace.h"
#include "engine/platform/headless/ScriptPlayer.h"

namespace app {

class Autoplay {
public:
    enum class Mode { Right, Wrong, Random };
    Autoplay(Mode mode, int firstLevel, int lastLevel, unsigned seed, zq::ScriptPlayer::Device device,
             const zq::TraceRecorder& trace, std::FILE* out);

    // Plays until every level of the range is decided or `deviceSeconds` have passed.
    // True when every level ended as the mode intends (won, or lost at the first situation).
    bool Play(double deviceSeconds);
    static std::optional<Mode> ModeFromName(const std::string& name);

private:
    struct Planned {
        double at;
        std::string control;
    };
    void Frame();
    void Handle(const zq::Json& e);
    void Plan(const std::string& control, double delay);
    int ChooseOption(int situation, int count);
    void Decide(const std::string& outcome);

    Mode m_Mode;
    int m_Last;
    std::mt19937 m_Random;
    zq::ScriptPlayer::Device m_Device;
    const zq::TraceRecorder& m_Trace;
    std::FILE* m_Out;

    double m_Time = 0;
    uint64_t m_Frames = 0;
    size_t m_Seen = 0;
    std::vector<Planned> m_Plan;
    int m_Level = 0;      // the level now built
    int m_Situation = 0;  // the situation whose options were shown last
    int m_Chosen = 0;
    bool m_Started = false;   // tapped to start the attempt now built
    bool m_Choosing = false;  // a level to pick in the level selection
    int m_Target = 0;         // the level being played (or to be picked)
    int m_Attempts = 0, m_Rescues = 0;
    double m_LevelStart = 0;
    bool m_Done = false, m_AllAsIntended = true;
    std::map<std::pair<int, int>, int> m_Good;              // (level, situation) -> option that passed
    std::map<std::pair<int, int>, std::set<int>> m_Tried;   // options tried there
    std::map<std::pair<int, int>, std::set<int>> m_Passed;  // options that passed there
    int m_Offered = 2;                                      // options of the choice shown last
};

}  // namespace app
