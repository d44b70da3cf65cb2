#include "app/Monkey.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/Session.h"
#include "app/SessionSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Button.h"
#include "sdk/core/ServiceConfig.h"

namespace app {

namespace {

namespace fs = std::filesystem;
// Game seconds an option tap may take to show its outcome (the longest scripted outcome is far
// shorter; a frozen scene does not count, as it is measured in game time).
constexpr double kOutcomeBound = 90;

const char* const kControls[] = {"TapToStart",    "Option1",        "Option2",       "Option3",       "WinNext",
                                 "RescueWatch",   "RescueNoThanks", "OpenLevels",    "LevelClose",    "RateLater",
                                 "RateNever",     "RateNow",        "RateClose",     "TapToNext",     "LevelButton1",
                                 "LevelButton2",  "LevelButton3",   "LevelButton4",  "LevelButton5",  "LevelButton6",
                                 "LevelButton7",  "LevelButton8",   "LevelButton9",  "LevelButton10", "LevelButton11",
                                 "LevelButton12", "LevelButton13",  "LevelButton14", "LevelButton15"};
const char* const kKeys[] = {"1", "2", "3", "space", "return", "escape"};

// Watches the trace and the game after every frame; the first broken rule is kept.
class Invariants {
public:
    // The passed count must match the stored setting at the start, as later changes are judged
    // against it.
    Invariants(zq::Engine& engine, zq::ScriptPlayer::Device& device, int passed, int levelFrom, int levelTo)
        : m_Engine(engine), m_Device(device), m_Passed(passed), m_From(levelFrom), m_To(levelTo) {}

    std::optional<std::string> Check(const std::vector<zq::Json>& events) {
        for (; m_Seen < events.size(); ++m_Seen)
            if (auto v = Event(events[m_Seen])) return v;
        const double now = m_Engine.GameTime();
        if (m_OptionTapped && now - m_TappedAt > kOutcomeBound)
            return "an option tap led to no result, popup or next options within " +
                   std::to_string(int(kOutcomeBound)) + " s of game time";
        // The loading cover stands only between an interstitial request and the advert.
        if (Cover() && !m_InterstitialPending) {
            if (++m_CoverAlone > 2) return std::string("the advert-loading cover outlived its interstitial");
        } else {
            m_CoverAlone = 0;
        }
        if (m_LevelPopup) {
            for (int n = m_Passed + 2; n <= 15; ++n) {
                zq::SceneObject* o = LevelButton(n);
                auto* b = o ? o->Get<zq::Button>() : nullptr;
                if (b && o->ActiveInHierarchy() && b->IsInteractable())
                    return "the level selection offers level " + std::to_string(n) + " with only " +
                           std::to_string(m_Passed) + " passed";
            }
        }
        return std::nullopt;
    }

private:
    // Whether the advert-loading cover is on screen. The object is found by name once (again only
    // after it is gone); the interface is laid out to ask only while the object is active, which is
    // rare, so a frame of the monkey costs no layout.
    bool Cover() {
        if (!m_Cover) m_Cover = m_Engine.Find("LoadingAds");
        zq::SceneObject* o = m_Cover.Get();
        return o && o->ActiveInHierarchy() && m_Device.findControl("LoadingAds").has_value();
    }
    // The level selection's button for level n, found by name once while it lasts.
    zq::SceneObject* LevelButton(int n) {
        zq::Ref<zq::SceneObject>& ref = m_LevelButtons[static_cast<size_t>(n)];
        if (!ref) ref = m_Engine.Find("LevelButton" + std::to_string(n));
        return ref.Get();
    }

    std::optional<std::string> Event(const zq::Json& e) {
        const std::string ev = e.value("event", "");
        if (ev == "setting" && e.value("key", "") == "key_level" && e["value"].is_number_integer()) {
            const int v = e["value"].get<int>();
            if (v < m_Passed)
                return "the passed level went down from " + std::to_string(m_Passed) + " to " + std::to_string(v);
            if (v > m_Passed + 1)
                return "the passed level skipped from " + std::to_string(m_Passed) + " to " + std::to_string(v);
            m_Passed = v;
        } else if (ev == "level.unplayable") {
            // Outside the range played, a level may not be installed yet; inside it every one must build.
            const int level = e.value("level", 0);
            if (level >= m_From && level <= m_To)
                return "level " + std::to_string(level) + " of the range cannot be played";
        } else if (ev == "level.built") {
            const int level = e.value("level", 0);
            if (level > m_Passed + 1 && level > 1)
                return "level " + std::to_string(level) + " was built with only " + std::to_string(m_Passed) +
                       " passed";
            m_RescuesThisAttempt = 0;
            m_Situation = 0;
            m_Paid = false;
            m_OptionTapped = false;
        } else if (ev == "options.shown") {
            m_Situation = e.value("situation", 0);
            m_Paid = false;
            m_OptionTapped = false;
        } else if (ev == "option.tapped") {
            m_OptionTapped = true;
            m_TappedAt = m_Engine.GameTime();
        } else if (ev == "result") {
            m_OptionTapped = false;
        } else if (ev == "popup") {
            const std::string name = e.value("name", "");
            const bool shown = e.value("shown", false);
            if (name == "level") m_LevelPopup = shown;
            if (name == "rescue" && !shown) m_RescueOpen = false;
            if (!shown) return std::nullopt;
            if (name == "rescue" || name == "lose" || name == "win") m_OptionTapped = false;
            if (name == "rescue") {
                m_RescueOpen = true;
                if (++m_RescuesThisAttempt > 1) return std::string("a second rescue was offered in one attempt");
                if (m_Situation <= 1) return "a rescue was offered in situation " + std::to_string(m_Situation);
            } else if (name == "lose" && m_Paid) {
                return std::string("a paid rescue ended in the lose popup");
            }
        } else if (ev == "ad") {
            const std::string format = e.value("format", ""), op = e.value("op", "");
            if (format == "interstitial") {
                if (op == "show") m_InterstitialPending = true;
                if (op == "closed" || op == "show_failed") m_InterstitialPending = false;
            } else if (format == "rewarded" && op == "rewarded" && m_RescueOpen) {
                m_Paid = true;
            }
        } else if (ev == "log" && e.value("level", "") == "error") {
            return "error logged: " + e.value("text", "");
        }
        return std::nullopt;
    }

    zq::Engine& m_Engine;
    zq::ScriptPlayer::Device& m_Device;
    size_t m_Seen = 0;
    int m_Passed;
    int m_From, m_To;
    int m_Situation = 0;
    int m_RescuesThisAttempt = 0;
    bool m_RescueOpen = false, m_Paid = false, m_OptionTapped = false, m_LevelPopup = false;
    bool m_InterstitialPending = false;
    int m_CoverAlone = 0;
    double m_TappedAt = 0;
    zq::Ref<zq::SceneObject> m_Cover;
    zq::Ref<zq::SceneObject> m_LevelButtons[16];  // by level number
};

struct RunTotals {
    uint64_t frames = 0;
    double gameSeconds = 0;
};

// One session: boot, play at random for a while, check after every frame.
std::optional<std::string> PlaySession(const Options& o, const fs::path& dataDir, unsigned seed, int session,
                                       RunTotals& totals, uint64_t& failedFrame) {
    std::mt19937 rng(seed);
    auto chance = [&](double p) { return zq::UniformUnit(rng) < p; };

    const zq::EngineConfig config = EngineConfigFor(o, dataDir);
    zq::TraceRecorder trace;
    std::ofstream traceFile;
    zq::Engine engine(config);
    trace.Attach(engine.GetTrace());
    if (!o.trace.empty()) {
        // Each session overwrites it: what is left is the trace of the last session played.
        traceFile.open(o.trace, std::ios::trunc);
        AddTraceFileSink(engine, traceFile, false);
    }

    // A new player when the last one finished the range.
    auto& settings = engine.Settings();
    if (settings.GetInt("key_level", 0) >= o.levelTo) {
        settings.SetInt("key_level", o.levelFrom - 1);
        settings.SetInt("key_select_level", o.levelFrom);
    }
    if (settings.GetInt("key_level", 0) < o.levelFrom - 1) settings.SetInt("key_level", o.levelFrom - 1);
    const int passedAtStart = settings.GetInt("key_level", 0);

    Options sessionOptions = o;
    sessionOptions.seed = seed;
    Session s(engine, sessionOptions);
    if (!s.Boot()) return std::string("the game did not boot");
    auto device = s.MakeDevice();
    Invariants check(engine, device, passedAtStart, o.levelFrom, o.levelTo);

    const int frames = zq::UniformInt(rng, 60 * 30, 60 * 240);
    int idle = 0;
    for (int f = 0; f < frames; ++f) {
        if (idle > 0) {
            --idle;
        } else {
            const double r = zq::UniformUnit(rng);
            if (r < 0.25) {
                const char* name = kControls[rng() % std::size(kControls)];
                if (auto rect = device.findControl(name)) {
                    device.touch(rect->Centre());
                    if (chance(0.1)) device.touch(rect->Centre());  // twice in one frame
                }
            } else if (r < 0.35) {
                device.touch({static_cast<float>(rng() % 1080), static_cast<float>(rng() % 1920)});
            } else if (r < 0.40) {
                device.key(kKeys[rng() % std::size(kKeys)]);
            } else if (r < 0.43) {
                std::string why;
                switch (rng() % 6) {
                    case 0: device.service("ads.fill", chance(0.5) ? "0" : "1", why); break;
                    case 1: device.service("ads.show_fails", chance(0.7) ? "false" : "true", why); break;
                    case 2: device.service("ads.early_close", chance(0.7) ? "false" : "true", why); break;
                    case 3: device.service("ads.reward", chance(0.8) ? "true" : "false", why); break;
                    case 4: device.service("ads.reward_after_close", chance(0.5) ? "true" : "false", why); break;
                    default: break;
                }
            }
            idle = zq::UniformInt(rng, 0, 90);
        }
        device.frame();
        ++totals.frames;
        if (auto v = check.Check(trace.Events())) {
            failedFrame = engine.FrameCount();
            return v;
        }
        // The last level of the range is won: this player has finished what there is to play
        // (the next session starts a new one).
        if (o.levelTo < 15 && settings.GetInt("key_level", 0) >= o.levelTo) break;
    }
    totals.gameSeconds += engine.GameTime();
    (void)session;
    return std::nullopt;
}

}  // namespace

// A word of a command line as a shell reads it back.
std::string ShellWord(const std::string& word) {
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=:,") ==
            std::string::npos)
        return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command that plays the first `sessions` sessions again, with every option that shapes them.
std::string ReplayCommand(const Options& o, int sessions) {
    std::string line = "zavo --headless --monkey " + std::to_string(sessions) + " --seed " + std::to_string(o.seed) +
                       " --levels " + std::to_string(o.levelFrom) + "-" + std::to_string(o.levelTo);
    const auto option = [&](const char* name, const std::string& value) {
        if (!value.empty()) line += std::string(" ") + name + " " + ShellWord(value);
    };
    // The assets as found (--assets or ZQ_ASSETS), so that the line replays from any shell.
    const fs::path assets = AssetsDir(o);
    if (!o.assetsDir.empty() || assets != fs::path(ZQ_ASSETS_DIR)) option("--assets", assets.string());
    option("--services", o.services);
    option("--level", o.level);
    if (o.progress >= 0) option("--progress", std::to_string(o.progress));
    option("--data-dir", o.dataDir);
    return line;
}

int RunMonkey(const Options& o) {
    const fs::path dataDir =
        o.dataDir.empty() ? fs::temp_directory_path() / ("zavo-monkey-" + std::to_string(o.seed)) : fs::path(o.dataDir);
    std::error_code ec;
    if (o.dataDir.empty()) fs::remove_all(dataDir, ec);
    RunTotals totals;
    int violations = 0, played = 0;
    for (int session = 1; session <= o.monkey; ++session) {
        played = session;
        const unsigned seed = o.seed * 1000003u + static_cast<unsigned>(session);
        uint64_t frame = 0;
        if (auto v = PlaySession(o, dataDir, seed, session, totals, frame)) {
            ++violations;
            std::printf("monkey: violation in session %d at frame %llu: %s\n", session,
                        static_cast<unsigned long long>(frame), v->c_str());
            std::printf("monkey: replay with: %s\n", ReplayCommand(o, session).c_str());
            break;
        }
        if (session % 50 == 0) std::printf("monkey: %d sessions played\n", session), std::fflush(stdout);
    }
    std::printf("monkey: sessions %d, frames %llu, game hours %.2f, violations %d\n", played,
                static_cast<unsigned long long>(totals.frames), totals.gameSeconds / 3600.0, violations);
    if (o.dataDir.empty()) fs::remove_all(dataDir, ec);
    return violations == 0 ? 0 : 1;
}

}  // namespace app
