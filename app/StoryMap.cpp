/*
 * Plays levels headless, run after run, to learn what each option leads to, and draws the findings
 * as an SVG or an HTML page. ExploreLevel owns what is known about a level and starts the runs; a
 * Run reads the engine's trace, plans its taps from the events and writes outcomes back, and those
 * decide what the next Run tries. Exploration stops when the level has been won and no listed
 * option is open, or with a problem noted in the StoryLevel. RunStoryMap reads the command line,
 * explores level after level and writes the drawing.
 */
#include "app/StoryMap.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/Headless.h"
#include "app/Record.h"
#include "app/Session.h"
#include "app/SessionSetup.h"
#include "app/ToolPage.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"

namespace app {

namespace {

constexpr double kFrame = zq::ScriptPlayer::kFrame;
constexpr double kThink = 0.4;      // a player's pause before each tap, as autoplay's
constexpr double kRunBudget = 400;  // device seconds a run may take to reach its end
constexpr int kMaxRuns = 20;        // a level with more options than this is not one of ours
constexpr size_t kHappenings = 10;  // triggers kept per option

bool LevelExists(const Options& o, int level) {
    return std::filesystem::exists(AssetsDir(o) / "Levels" / ("Level_" + std::to_string(level) + ".json"));
}

// One run of a level from a fresh store: it taps to start, answers each situation with the first
// option whose outcome is not known yet (else the right one), and ends at the win or at the popup
// that follows its first failure. What it learns goes into `known`; `map` gets the right path's
// times when it wins.
class Run {
public:
    // Keeps references to the caller's findings, which must outlive the run. An instance is good
    // for one Play, since its clock, plan and flags are not reset.
    Run(int level, std::map<int, StorySituation>& known, StoryLevel& map)
        : m_Level(level), m_Known(known), m_Map(map) {}

    // False, with the reason in `problem`, when the run could not come to an end.
    bool Play(const Options& given, std::string& problem) {
        Options o = given;
        o.headless = true;
        // With level 5 wanted, 4 levels count as passed and the game picks the fifth itself.
        // Script and autoplay are cleared below so that no other player is asked for beside this
        // one.
        o.progress = m_Level - 1;
        o.script.clear();
        o.autoplay.clear();
        // Declared ahead of the engine and the session so that it is destroyed after them: the
        // directory with the store goes only when nothing here uses it. The recorder likewise
        // outlives the engine it listens to.
        ScratchDir scratch;
        if (!scratch.Make(problem)) return false;
        o.dataDir = scratch.Path().string();

        const zq::EngineConfig config = EngineConfigFor(o, o.dataDir);
        zq::TraceRecorder trace;
        zq::Engine engine(config);
        trace.Attach(engine.GetTrace());
        Session session(engine, o);
        if (!session.Boot()) {
            problem = "the game did not boot";
            return false;
        }
        zq::ScriptPlayer::Device device = session.MakeDevice();
        size_t seen = 0;
        while (m_Now < kRunBudget) {
            // `seen` lasts across frames, so each event is handled once. It starts at 0 and the
            // recorder was attached before Boot, so the first pass takes in the events of booting.
            for (; seen < trace.Events().size(); ++seen) {
                if (!Handle(trace.Events()[seen], problem)) return false;
                if (m_Done) return true;
            }
            if (!m_Started && device.findControl("TapToStart")) {
                Plan("TapToStart");
                m_Started = true;
            }
            // Taps that are due are carried out before the frame runs, so their touches are queued
            // for that frame. After an erase the next entry slides into slot i, which is why only
            // the waiting branch advances it.
            for (size_t i = 0; i < m_Plan.size();) {
                if (m_Plan[i].first > m_Now) {
                    ++i;
                    continue;
                }
                // A copy, because the erase on the next line destroys the entry that holds the
                // name.
                const std::string control = m_Plan[i].second;
                m_Plan.erase(m_Plan.begin() + static_cast<long>(i));
                if (auto rect = device.findControl(control)) device.touch(rect->Centre());
                else if (control == "TapToStart") m_Started = false;  // gone again: look anew
            }
            device.frame();
            // Device time also passes in frames where an advert holds the game, so the budget ends
            // a run stuck behind one as well.
            m_Now += kFrame;
        }
        problem = "no outcome within " + std::to_string(static_cast<int>(kRunBudget)) + " s of play" +
                  (m_Situation ? " (at situation " + std::to_string(m_Situation) + ")" : "");
        return false;
    }

    // Whether it found out anything not known before.
    bool Learned() const { return m_Learned; }

private:
    void Plan(const std::string& control) { m_Plan.emplace_back(m_Now + kThink, control); }

    // Returns null when the situation lists no such option. The pointer may be kept across events,
    // as m_Failed does: map entries do not move, and a situation's options are only added while
    // its list is empty.
    StoryOption* Option(int situation, int option) {
        auto& s = m_Known[situation];
        for (StoryOption& o : s.options)
            if (o.option == option) return &o;
        return nullptr;
    }

    void Settle(StoryOption* o, const std::string& outcome) {
        if (!o) return;
        // Only a first outcome counts as news. Settling a known option again, as each run does on
        // its way through earlier situations, refreshes the outcome and happenings but does not
        // count as learning.
        if (o->outcome.empty()) m_Learned = true;
        o->outcome = outcome;
        o->happenings = m_Happenings;
    }

    // Returns false only when the run cannot be used, with the reason in `problem`. An ordinary
    // end returns true and sets m_Done, which Play looks at after each event.
    bool Handle(const zq::Json& e, std::string& problem) {
        const std::string event = e.value("event", "");
        const int frame = e.value("frame", 0);
        if (event == "level.unplayable") {
            problem = "the level cannot be played (missing or broken template)";
            return false;
        }
        // Without this check another level's situations would be recorded under the number that
        // was asked for.
        if (event == "level.built" && e.value("level", 0) != m_Level) {
            problem = "level " + std::to_string(e.value("level", 0)) + " came up instead";
            return false;
        }
        // Options count from 1, so m_Tapped is 0 until one has been tapped and the level's first
        // build is not taken for a restart.
        if (event == "level.built" && m_Tapped) {
            // The level built anew with no failure since the last tap: that option starts it over.
            Settle(Option(m_Situation, m_Tapped), "restart");
            m_Done = true;
        } else if (event == "tap" && e.value("control", "") == "TapToStart") {
            m_StartFrame = frame;
        } else if (event == "options.shown") {
            m_Situation = e.value("situation", 0);
            StorySituation& s = m_Known[m_Situation];
            s.situation = m_Situation;
            // Filled on the first meeting only, so later runs keep the outcomes already found.
            // Options are numbered by position: the first sprite belongs to option 1.
            if (s.options.empty() && e.contains("sprites") && e["sprites"].is_array())
                for (size_t k = 0; k < e["sprites"].size(); ++k)
                    s.options.push_back({static_cast<int>(k) + 1, e["sprites"][k].get<std::string>(), "", {}});
            // Counted from the traced start tap at 60 frames a second: a start at frame 30 and
            // options at frame 330 give 5.0 s.
            if (m_StartFrame >= 0) m_OptionsAt[m_Situation] = (frame - m_StartFrame) / 60.0;
            // An untried option goes before the known right one. Outcomes "lose", "pass", ""
            // choose option 3; once that is settled too, the choice is 2 and the run gets past
            // this situation. Option 1 is the fallback when nothing is open and nothing passes.
            m_Chosen = s.Right();
            for (const StoryOption& o : s.options)
                if (o.outcome.empty()) {
                    m_Chosen = o.option;
                    break;
                }
            if (m_Chosen == 0) m_Chosen = 1;
            Plan("Option" + std::to_string(m_Chosen));
        } else if (event == "option.tapped") {
            m_Tapped = e.value("option", m_Chosen);
            // Starts a fresh list for this option; triggers are gathered from here until its
            // result.
            m_Happenings.clear();
            m_Collecting = true;
        } else if (event == "trigger" && m_Collecting) {
            const std::string what = e.value("object", "") + ": " + e.value("name", "");
            // Keeps the first ten and drops immediate repeats: A, A, B, A is stored as A, B, A.
            if (m_Happenings.size() < kHappenings && (m_Happenings.empty() || m_Happenings.back() != what))
                m_Happenings.push_back(what);
        } else if (event == "result") {
            StoryOption* o = Option(e.value("situation", m_Situation), e.value("option", m_Chosen));
            // A pass is settled at once because play goes on. A failure is only remembered, since
            // the popup that follows tells whether it ends in "rescue" or "lose".
            if (e.value("correct", false)) Settle(o, "pass");
            else m_Failed = o;
            m_Chosen = 0;
            // Stops the gathering but leaves the list as it is, because a failure copies it only
            // when its popup comes.
            m_Collecting = false;
        } else if (event == "popup" && e.value("shown", false)) {
            const std::string name = e.value("name", "");
            // These two popups say something about an option only after a failed result; without
            // one they are passed over.
            if (m_Failed && (name == "rescue" || name == "lose")) {
                Settle(m_Failed, name);
                m_Done = true;
            } else if (name == "win") {
                if (m_StartFrame >= 0) m_Map.rightPathSeconds = (frame - m_StartFrame) / 60.0;
                // Times reach the map only from a winning run, so they belong to the same play as
                // rightPathSeconds. Those of a failed run are dropped with it.
                for (auto& [situation, at] : m_OptionsAt) m_Known[situation].optionsAt = at;
                // A win counts as learned even when no outcome on the way was new: it brings the
                // right path's time, without which Complete stays false.
                m_Learned |= !m_Won;
                m_Won = true;
                m_Done = true;
            } else if (name == "rate") {
                Plan("RateLater");
            }
        }
        return true;
    }

    int m_Level;
    std::map<int, StorySituation>& m_Known;
    StoryLevel& m_Map;
    double m_Now = 0;
    // Taps still to come, each with the device second it is due and the control it goes to.
    std::vector<std::pair<double, std::string>> m_Plan;
    bool m_Started = false, m_Done = false, m_Won = false, m_Learned = false, m_Collecting = false;
    // -1 means the start tap has not been traced yet; 0 in the other three means none so far.
    int m_StartFrame = -1, m_Situation = 0, m_Chosen = 0, m_Tapped = 0;
    StoryOption* m_Failed = nullptr;
    std::vector<std::string> m_Happenings;
    std::map<int, double> m_OptionsAt;
};

bool Complete(const std::map<int, StorySituation>& known, const StoryLevel& map) {
    // A negative time stands for a level not won. Without this test an empty `known` would count
    // as complete, as the loops below would find nothing open.
    if (map.rightPathSeconds < 0) return false;
    for (const auto& [n, s] : known)
        for (const StoryOption& o : s.options)
            if (o.outcome.empty()) return false;
    return true;
}

// ---- drawing ----------------------------------------------------------------------------------

constexpr int kHeadWidth = 190, kCardWidth = 104, kCardHeight = 76, kOptionStep = 114;
// Room for three options: 24 + 3 * 114 = 366 wide, with a card of 104 every 114, which leaves 10
// between neighbours.
constexpr int kSituationWidth = 24 + 3 * kOptionStep, kSituationGap = 28, kRowHeight = 186, kTop = 16;

// Fills lines greedily. The width counts bytes, so a letter outside ASCII takes more than one. At
// width 15, "Throw the old ladder" breaks before "ladder", since 13 + 1 + 6 is 20. A word longer
// than the width keeps a line to itself, text beyond the third line is dropped, and empty text
// gives one empty line.
std::vector<std::string> Wrap(const std::string& text, size_t width) {
    std::vector<std::string> lines(1);
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        std::string& line = lines.back();
        if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(word);
        else line += (line.empty() ? "" : " ") + word;
    }
    if (lines.size() > 3) lines.resize(3);
    return lines;
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", s);
    return buf;
}

// What an outcome says, on two lines under its card.
std::pair<const char*, const char*> OutcomeText(const std::string& outcome) {
    if (outcome == "pass") return {"✓ passes", ""};
    if (outcome == "rescue") return {"✗ fails", "rescue offered"};
    if (outcome == "lose") return {"✗ fails", "level lost"};
    if (outcome == "restart") return {"↺ starts the", "level over"};
    // An option that no run has settled, its outcome still empty, ends up here.
    return {"not found out", ""};
}

const char* OutcomeColour(const std::string& outcome) {
    if (outcome == "pass") return "#2f9e5b";
    if (outcome == "rescue") return "#c07a12";
    if (outcome == "lose") return "#c0392b";
    if (outcome == "restart") return "#4a6fb5";
    return "#6a7184";
}

}  // namespace

int StorySituation::Right() const {
    for (const StoryOption& o : options)
        if (o.outcome == "pass") return o.option;
    // Options count from 1, so 0 is free to mean that no passing option is known.
    return 0;
}

StoryLevel ExploreLevel(int level, const Options& o) {
    StoryLevel map;
    map.level = level;
    std::map<int, StorySituation> known;
    // A run ends at its first failure, so each wrong option costs a run of its own. Three
    // situations of three options with one right answer each take seven runs: six that fail and
    // one that wins.
    while (!Complete(known, map)) {
        if (map.runs >= kMaxRuns) {
            map.problem = "not mapped whole in " + std::to_string(kMaxRuns) + " runs";
            break;
        }
        ++map.runs;
        Run run(level, known, map);
        std::string problem;
        if (!run.Play(o, problem)) {
            map.problem = problem;
            break;
        }
        // The choices depend on `known` alone, so after a run that added nothing the next would
        // tap the same options again.
        if (!run.Learned()) {
            map.problem = "a run found out nothing new";
            break;
        }
    }
    // Taken over in the map's key order, so the situations come out sorted by number. This happens
    // after a problem too, so what was found before it is still drawn.
    for (auto& [n, s] : known) map.situations.push_back(std::move(s));
    return map;
}

std::string StoryMapSvg(const std::vector<StoryLevel>& levels, const std::filesystem::path& assetsDir) {
    std::vector<std::string> sprites;
    for (const StoryLevel& l : levels)
        for (const StorySituation& s : l.situations)
            for (const StoryOption& o : s.options) sprites.push_back(o.sprite);
    // Looked up once for all levels; the drawing below then finds each card by its sprite name.
    const zq::Json cards = OptionCards(sprites, assetsDir);

    // Wide enough for three situations beside the heading: 190 + 3 * (366 + 28) + 8 = 1380.
    const int width = kHeadWidth + 3 * (kSituationWidth + kSituationGap) + 8;
    const int height = kTop + static_cast<int>(levels.size()) * kRowHeight + 8;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"story-map\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\" font-family=\"DejaVu Sans, sans-serif\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#f6f4ef\"/>\n";
    int y = kTop;
    for (const StoryLevel& l : levels) {
        svg << "<g class=\"level\" data-level=\"" << l.level << "\" data-right-path-seconds=\""
            << (l.rightPathSeconds >= 0 ? Seconds(l.rightPathSeconds) : "") << "\">\n"
            << "<rect x=\"4\" y=\"" << y << "\" width=\"" << width - 8 << "\" height=\"" << kRowHeight - 12
            << "\" rx=\"10\" fill=\"#fbfaf7\" stroke=\"#d6d2c8\"/>\n"
            << "<text x=\"18\" y=\"" << y + 30 << "\" font-size=\"20\" font-weight=\"bold\" fill=\"#1d2433\">Level "
            << l.level << "</text>\n";
        const std::string length =
            l.rightPathSeconds >= 0 ? Seconds(l.rightPathSeconds) + " s on its right path" : "never won";
        svg << "<text x=\"18\" y=\"" << y + 52 << "\" font-size=\"12\" fill=\"#1d2433\">" << HtmlEscape(length)
            << "</text>\n"
            << "<text x=\"18\" y=\"" << y + 70 << "\" font-size=\"11\" fill=\"#6a7184\">found out in " << l.runs
            << (l.runs == 1 ? " run" : " runs") << "</text>\n";
        if (!l.problem.empty()) {
            int k = 0;
            for (const std::string& line : Wrap(l.problem, 26))
                svg << "<text class=\"problem\" x=\"18\" y=\"" << y + 90 + 14 * k++
                    << "\" font-size=\"11\" fill=\"#c0392b\">" << HtmlEscape(line) << "</text>\n";
        }
        int x = kHeadWidth;
        for (const StorySituation& s : l.situations) {
            svg << "<g class=\"situation\" data-situation=\"" << s.situation << "\">\n"
                << "<rect x=\"" << x << "\" y=\"" << y + 8 << "\" width=\"" << kSituationWidth << "\" height=\""
                << kRowHeight - 28 << "\" rx=\"8\" fill=\"#ffffff\" stroke=\"#b9b4a6\"/>\n"
                << "<text x=\"" << x + 12 << "\" y=\"" << y + 26
                << "\" font-size=\"12\" font-weight=\"bold\" fill=\"#2c3e63\">Situation " << s.situation << "</text>\n";
            if (s.optionsAt >= 0)
                svg << "<text x=\"" << x + kSituationWidth - 12 << "\" y=\"" << y + 26
                    << "\" font-size=\"11\" text-anchor=\"end\" fill=\"#6a7184\">options at " << Seconds(s.optionsAt)
                    << " s</text>\n";
            int ox = x + 12;
            for (const StoryOption& o : s.options) {
                // `cards` is const, so this lookup cannot add a missing entry: OptionCards has to
                // give one for each sprite passed to it.
                const zq::Json& card = cards[o.sprite];
                const std::string caption = card.value("caption", o.sprite);
                const bool right = o.outcome == "pass";
                const int cy = y + 36;
                svg << "<g class=\"option" << (right ? " right" : "") << "\" data-option=\"" << o.option
                    << "\" data-caption=\"" << HtmlEscape(caption) << "\" data-outcome=\"" << HtmlEscape(o.outcome)
                    << "\">\n"
                    << "<title>Option " << o.option << ": " << HtmlEscape(caption) << " - "
                    << OutcomeText(o.outcome).first << " " << OutcomeText(o.outcome).second;
                // Each happening gets its own line in the title element, which browsers show as
                // the tooltip.
                for (const std::string& h : o.happenings) svg << "\n" << HtmlEscape(h);
                svg << "</title>\n"
                    << "<rect x=\"" << ox << "\" y=\"" << cy << "\" width=\"" << kCardWidth << "\" height=\""
                    << kCardHeight << "\" rx=\"8\" fill=\"" << HtmlEscape(card.value("fill", "#fff")) << "\" stroke=\""
                    << (right ? "#2f9e5b" : HtmlEscape(card.value("outline", "#444"))) << "\" stroke-width=\""
                    << (right ? 4 : 1.5) << "\"/>\n"
                    << "<text x=\"" << ox + kCardWidth / 2 << "\" y=\"" << cy + 26
                    << "\" font-size=\"20\" text-anchor=\"middle\">" << HtmlEscape(card.value("icon", ""))
                    << "</text>\n";
                // Wrap gives at most three lines, so their baselines lie 44, 55 and 66 below the
                // card's top and stay within its height of 76.
                int k = 0;
                for (const std::string& line : Wrap(caption, 15))
                    svg << "<text class=\"caption\" x=\"" << ox + kCardWidth / 2 << "\" y=\"" << cy + 44 + 11 * k++
                        << "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#1d2433\">" << HtmlEscape(line)
                        << "</text>\n";
                const auto [first, second] = OutcomeText(o.outcome);
                svg << "<text class=\"outcome\" x=\"" << ox + kCardWidth / 2 << "\" y=\"" << cy + kCardHeight + 16
                    << "\" font-size=\"11\" text-anchor=\"middle\" font-weight=\"bold\" fill=\""
                    << OutcomeColour(o.outcome) << "\">" << first << "<tspan x=\"" << ox + kCardWidth / 2
                    << "\" dy=\"13\" font-weight=\"normal\">" << second << "</tspan></text>\n</g>\n";
                ox += kOptionStep;
            }
            svg << "</g>\n";
            x += kSituationWidth + kSituationGap;
            // Addresses tell the last situation, which gets no arrow. x has already moved on to
            // the next box, so half a gap back is the middle of the space: the first box spans 190
            // to 556, x is 584 and the arrow stands at 570.
            if (&s != &l.situations.back())
                svg << "<text x=\"" << x - kSituationGap / 2 << "\" y=\"" << y + kRowHeight / 2
                    << "\" font-size=\"18\" text-anchor=\"middle\" fill=\"#2f9e5b\">→</text>\n";
        }
        svg << "</g>\n";
        y += kRowHeight;
    }
    svg << "</svg>\n";
    return svg.str();
}

std::string StoryMapPage(const std::vector<StoryLevel>& levels, const std::filesystem::path& assetsDir) {
    std::ostringstream page;
    // The policy allows inline styles and nothing else, so the page must stay self-contained: a
    // script, a font or an image file added here would be blocked.
    page << "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
         << "<title>Zavo Quorvane - story map</title>\n"
         << "<style>body { margin: 0; padding: 12px 16px; font: 13px/1.4 \"DejaVu Sans\", sans-serif; color: #1d2433;"
            " background: #f6f4ef; } h1 { font-size: 20px; margin: 0 0 4px; } p { margin: 0 0 10px; color: #4a5366; "
            "}</style>\n"
         << "</head>\n<body>\n<h1>Zavo Quorvane: the story map</h1>\n"
         << "<p>Every level there is, played headless to find out what each option leads to. The right option has a "
            "green "
            "frame; a wrong one fails with the rescue offered or loses the level (some start it over). The time is the "
            "right path's play, "
            "from the tap that starts the level to the win, with a player who answers each choice in "
         << kThink << " s. Hover an option for what it sets off.</p>\n"
         << StoryMapSvg(levels, assetsDir) << "</body>\n</html>\n";
    return page.str();
}

int RunStoryMap(int argc, char** argv) {
    const char* usage =
        "usage: zavo story-map [-o MAP.html | MAP.svg] [--levels A-B] [--assets DIR] [--services FILE]\n";
    std::filesystem::path out = "story-map.html";
    // argv must point past at least one earlier argument, because argv[-1] takes the place of the
    // program name that ParseOptions expects first.
    std::vector<char*> rest(1, argv[-1]);  // the options the game's own parser knows, after a program name
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails the length test and is reported as
        // unexpected, so argv is not read past its end.
        if (a == "-o" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if ((a == "--levels" || a == "--assets" || a == "--services") && i + 1 < argc) {
            rest.push_back(argv[i]);
            rest.push_back(argv[++i]);
        } else {
            std::fprintf(stderr, "zavo story-map: unexpected %s\n%s", a.c_str(), usage);
            return 2;
        }
    }
    // Checked before any level is played, so a wrong ending is refused at once and not after all
    // the runs.
    const std::string ext = out.extension().string();
    if (ext != ".html" && ext != ".svg") {
        std::fprintf(stderr, "zavo story-map: the map is written as .html or .svg, not %s\n", out.string().c_str());
        return 2;
    }
    Options o;
    std::string error;
    if (!ParseOptions(static_cast<int>(rest.size()), rest.data(), o, error)) {
        std::fprintf(stderr, "zavo story-map: %s\n%s", error.c_str(), usage);
        return 2;
    }
    zq::Log::SetEcho(false);

    std::vector<StoryLevel> levels;
    bool whole = true;
    for (int level = o.levelFrom; level <= o.levelTo; ++level) {
        // Numbers in the range that have no level file are skipped and do not count against the
        // result.
        if (!LevelExists(o, level)) continue;
        StoryLevel map = ExploreLevel(level, o);
        // The text made for the time is a temporary that lives until the whole printf call is
        // over, so its c_str() may be passed here.
        std::printf(
            "level %d: %zu situations, %s, %d run%s%s%s\n", level, map.situations.size(),
            map.rightPathSeconds >= 0 ? (Seconds(map.rightPathSeconds) + " s on its right path").c_str() : "never won",
            map.runs, map.runs == 1 ? "" : "s", map.problem.empty() ? "" : ": ", map.problem.c_str());
        // Shows each level's line as soon as it is done, even when stdout is a pipe and would be
        // buffered.
        std::fflush(stdout);
        whole &= map.problem.empty();
        levels.push_back(std::move(map));
    }
    // A file of its own gets an XML declaration, which the same drawing must not carry inside the
    // HTML page.
    const std::string text = ext == ".svg"
                                 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + StoryMapSvg(levels, AssetsDir(o))
                                 : StoryMapPage(levels, AssetsDir(o));
    if (!WriteTextFile(out, text, error)) {
        std::fprintf(stderr, "zavo story-map: %s\n", error.c_str());
        return 1;
    }
    std::printf("story-map: %zu levels in %s\n", levels.size(), out.string().c_str());
    // The map is written even when a level has a problem, and the exit code then says so: 0 for a
    // whole map, 1 for an incomplete or unwritten one, 2 for a wrong command line.
    return whole ? 0 : 1;
}

}  // namespace app
