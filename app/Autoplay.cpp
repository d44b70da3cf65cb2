/*
 * Plays a range of levels by turning trace events into delayed taps on named controls. Each frame
 * first reads the events that are new since the last one, which update what is known of the level
 * and queue taps; then the taps that are due are made, and only then does the device run a frame
 * and the clock advance. What was learned about each situation's options is kept for the whole
 * run, so a later attempt chooses better than the one before. Deciding a level moves the target
 * on, and the play ends after the last target or when the time is up.
 */
#include "app/Autoplay.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace app {

namespace {
// A player's pauses: long enough to look like one, short enough to play fast.
constexpr double kThink = 0.4;
constexpr double kLevelBudget = 900;  // device seconds a level may take before we call it stuck
}  // namespace

// An unknown name gives nullopt, so the caller can tell it from a mode; the match is exact and
// case-sensitive.
std::optional<Autoplay::Mode> Autoplay::ModeFromName(const std::string& name) {
    if (name == "right") return Mode::Right;
    if (name == "wrong") return Mode::Wrong;
    if (name == "random") return Mode::Random;
    return std::nullopt;
}

// The trace is held by reference and must outlive this object.
Autoplay::Autoplay(Mode mode, int firstLevel, int lastLevel, unsigned seed, zq::ScriptPlayer::Device device,
                   const zq::TraceRecorder& trace, std::FILE* out)
    : m_Mode(mode), m_Last(lastLevel), m_Random(seed), m_Device(std::move(device)), m_Trace(trace), m_Out(out),
      m_Target(firstLevel) {}

void Autoplay::Plan(const std::string& control, double delay) {
    // One pending tap per control: a repeated request is dropped and the first keeps its time.
    // Frame relies on this, as it asks for "OpenLevels" again on every frame until the level
    // selection is there.
    for (auto& p : m_Plan)
        if (p.control == control) return;
    m_Plan.push_back({m_Time + delay, control});
}

// Returns a 1-based option for the level now built, and remembers it as tried. The memory is keyed
// by level and situation, so it carries over between attempts.
int Autoplay::ChooseOption(int situation, int count) {
    const auto key = std::make_pair(m_Level, situation);
    auto& tried = m_Tried[key];
    int choice = 1;
    switch (m_Mode) {
        case Mode::Right: {
            if (auto it = m_Good.find(key); it != m_Good.end()) return it->second;
            // 0 means nothing chosen yet and ends the loop at the first untried option. With 3
            // options and {1} tried the choice is 2; with all tried it falls back to 1.
            choice = 0;
            for (int o = 1; o <= count && !choice; ++o)
                if (!tried.count(o)) choice = o;
            if (!choice) choice = 1;
            break;
        }
        case Mode::Wrong: {
            auto good = m_Good.find(key);
            choice = 0;
            for (int o = 1; o <= count && !choice; ++o)
                if (!tried.count(o) && (good == m_Good.end() || good->second != o)) choice = o;
            // With every option tried or known to pass, repeat one that is not the known good one:
            // 2 if option 1 passed, otherwise 1.
            if (!choice) choice = good != m_Good.end() && good->second == 1 ? 2 : 1;
            break;
        }
        case Mode::Random: choice = zq::UniformInt(m_Random, 1, count); break;
    }
    tried.insert(choice);
    return choice;
}

// Closes the current target with one printed line, then resets the counters and the start time,
// from which Play measures the budget of the next level.
void Autoplay::Decide(const std::string& outcome) {
    std::fprintf(m_Out, "level %d: %s (attempts %d, rescues %d, %.1f s of device time)\n", m_Target, outcome.c_str(),
                 m_Attempts, m_Rescues, m_Time - m_LevelStart);
    std::fflush(m_Out);
    m_Attempts = m_Rescues = 0;
    m_LevelStart = m_Time;
    if (m_Target >= m_Last) {
        m_Done = true;
        return;
    }
    ++m_Target;
    if (m_Mode == Mode::Wrong) m_Choosing = true;  // the next level comes from the level selection
}

void Autoplay::Handle(const zq::Json& e) {
    const std::string event = e.value("event", "");
    if (event == "level.unplayable") {
        // The first level that is not there ends the play: the ones before it are all it can have.
        if (!m_Done && e.value("level", 0) == m_Target) {
            std::fprintf(m_Out, "level %d: not playable (missing or broken template); stopping here\n", m_Target);
            std::fflush(m_Out);
            m_Done = true;
        }
    } else if (event == "level.built") {
        m_Level = e.value("level", 0);
        // A new build needs its own tap to start, so Frame must look for "TapToStart" again.
        m_Started = false;
        m_Situation = 0;
        // Each build of the target counts as an attempt, so a replay after a loss raises the
        // number.
        if (m_Level == m_Target) ++m_Attempts;
        else if (!m_Done) m_Choosing = true;  // not the level we want: pick it in the level selection
    } else if (event == "options.shown") {
        m_Situation = e.value("situation", 0);
        // The number of options is the number of sprites listed; without a list, or with fewer
        // than two, 2 is assumed.
        const int count = e.contains("sprites") && e["sprites"].is_array() ? static_cast<int>(e["sprites"].size()) : 2;
        m_Offered = std::max(count, 2);
        m_Chosen = ChooseOption(m_Situation, m_Offered);
        Plan("Option" + std::to_string(m_Chosen), kThink);
    } else if (event == "result") {
        const int option = e.value("option", m_Chosen);
        if (e.value("correct", false)) {
            m_Good[{m_Level, m_Situation}] = option;
            // A first situation whose every option passes (the dressing level's) cannot be lost.
            auto& passed = m_Passed[{m_Level, m_Situation}];
            passed.insert(option);
            // For two options: the first attempt takes 1, which passes; the replay takes the
            // untried 2, which passes as well. Now 2 passed of 2 offered, and the level is given
            // up as one that cannot be lost here.
            if (m_Mode == Mode::Wrong && m_Level == m_Target && m_Situation == 1 &&
                static_cast<int>(passed.size()) >= m_Offered)
                Decide("no wrong answer at situation 1");
        }
    } else if (event == "popup" && e.value("shown", false)) {
        const std::string name = e.value("name", "");
        if (name == "rescue") {
            bool take = m_Mode == Mode::Right || (m_Mode == Mode::Random && m_Random() % 2 == 0);
            if (take) ++m_Rescues;
            Plan(take ? "RescueWatch" : "RescueNoThanks", kThink);
        } else if (name == "win") {
            // A wrong player who won by accident now knows the right answers, and plays the level
            // again from the level selection to lose it at its first situation.
            if (m_Level == m_Target && m_Mode != Mode::Wrong) Decide("won");
            // Still tapped after the level was decided, since the game has to move on to the next
            // one; only the end of the whole play stops it.
            if (!m_Done) Plan("WinNext", kThink * 2);
        } else if (name == "lose") {
            if (m_Mode == Mode::Wrong && m_Level == m_Target && m_Situation == 1) Decide("lost at situation 1");
        } else if (name == "rate") {
            Plan("RateLater", kThink);
        }
    }
}

void Autoplay::Frame() {
    const auto& events = m_Trace.Events();
    // m_Seen persists between frames, so each event is handled once.
    for (; m_Seen < events.size(); ++m_Seen) Handle(events[m_Seen]);
    if (m_Done) return;

    if (m_Choosing) {
        // Pick the next level in the level selection, as a player replaying would.
        if (m_Device.findControl("LevelButton" + std::to_string(m_Target))) {
            Plan("LevelButton" + std::to_string(m_Target), kThink);
            m_Choosing = false;
            m_Started = false;
        } else if (m_Device.findControl("OpenLevels")) {
            Plan("OpenLevels", kThink);
        }
    } else if (!m_Started && m_Level == m_Target && m_Device.findControl("TapToStart")) {
        Plan("TapToStart", kThink);
        m_Started = true;
    }

    // The index only moves past taps that are not due: erasing an entry slides the next one into
    // place i.
    for (size_t i = 0; i < m_Plan.size();) {
        if (m_Plan[i].at > m_Time) {
            ++i;
            continue;
        }
        // Copied, because the erase below destroys the entry.
        const std::string control = m_Plan[i].control;
        m_Plan.erase(m_Plan.begin() + static_cast<long>(i));
        if (auto rect = m_Device.findControl(control)) m_Device.touch(rect->Centre());
        else if (control == "TapToStart") m_Started = false;  // not there after all: look again
    }
    m_Device.frame();
    ++m_Frames;
    // Time advances by a fixed step per frame, so pauses and budgets are in device time and do not
    // depend on how fast the machine runs.
    m_Time += zq::ScriptPlayer::kFrame;
}

bool Autoplay::Play(double deviceSeconds) {
    while (!m_Done && m_Time < deviceSeconds) {
        Frame();
        // A stuck level does not end the run: the target moves on, but the final result is false.
        if (m_Time - m_LevelStart > kLevelBudget) {
            Decide("stuck: no outcome within " + std::to_string(static_cast<int>(kLevelBudget)) + " s");
            m_AllAsIntended = false;
        }
    }
    // Game time is the stamp of the last event; an empty trace has no last event to ask and counts
    // as 0.
    const double gameTime = m_Trace.Events().empty() ? 0.0 : m_Trace.Events().back().value("t", 0.0);
    std::fprintf(m_Out, "autoplay: frames %llu, device time %.1f s, game time %.1f s\n",
                 static_cast<unsigned long long>(m_Frames), m_Time, gameTime);
    if (!m_Done) {
        std::fprintf(m_Out, "autoplay: stopped after %.0f s with level %d undecided\n", m_Time, m_Target);
        return false;
    }
    return m_AllAsIntended;
}

}  // namespace app
