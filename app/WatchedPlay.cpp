#include "app/WatchedPlay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AdvertCover.h"
#include "app/Headless.h"
#include "app/LevelFiles.h"
#include "app/MainLoop.h"
#include "app/Session.h"
#include "app/SessionSetup.h"
#include "engine/application/Application.h"
#include "engine/application/FileWatch.h"
#include "engine/core/Engine.h"
#include "engine/draw/Canvas.h"
#include "engine/log/Trace.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/core/IngameManager.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using zq::draw::Canvas;

// The problems of the level's files, shown over the game until they are fixed.
class ProblemPanel {
public:
    void Set(std::vector<zq::AssetError> problems) { m_Problems = std::move(problems); }
    bool Showing() const { return !m_Problems.empty(); }

    void Draw(Canvas& c) const {
        if (m_Problems.empty()) return;
        constexpr float kTop = 280, kLine = 150;  // below the level's bar
        const size_t shown = std::min<size_t>(m_Problems.size(), kMostShown);
        const float height = 130 + kLine * static_cast<float>(shown) + (shown < m_Problems.size() ? 60 : 0);
        c.RoundRect({30, kTop, 1020, height}, 28, {0.36f, 0.05f, 0.08f, 0.94f}, {1, 0.82f, 0.3f, 1}, 4);
        c.Text("Not rebuilt: fix the level's files and save", {70, kTop + 30, 940, 70}, 44, {1, 0.85f, 0.35f, 1},
               zq::draw::Align::Left);
        float y = kTop + 110;
        for (size_t i = 0; i < shown; ++i, y += kLine) {
            const zq::AssetError& p = m_Problems[i];
            if (!p.file.empty())
                c.Text(p.file + "  " + (p.path.empty() ? "/" : p.path), {70, y, 940, 50}, 34, {1, 1, 1, 1},
                       zq::draw::Align::Left);
            c.Text(p.message, {70, y + 50, 940, 90}, 30, {1, 0.9f, 0.9f, 1}, zq::draw::Align::Left);
        }
        if (shown < m_Problems.size())
            c.Text("and " + std::to_string(m_Problems.size() - shown) + " more (zavo --check-assets lists them)",
                   {70, y, 940, 50}, 30, {1, 0.9f, 0.9f, 1}, zq::draw::Align::Left);
    }

private:
    static constexpr size_t kMostShown = 5;
    std::vector<zq::AssetError> m_Problems;
};

// ZQ_WATCH_FRAMES: the frame shown after each build and each problem, with what it drew.
class FrameWriter {
public:
    FrameWriter() {
        if (const char* dir = std::getenv("ZQ_WATCH_FRAMES"); dir && *dir) m_Dir = dir;
    }
    void Want() { m_Wanted = !m_Dir.empty(); }

    // Around one pass of the loop: what it paints is reported and written when it painted.
    void Before(zq::SdlWindow& window) {
        if (!m_Wanted) return;
        m_Report = {};
        m_Written.clear();
        window.Scene().SetReport(&m_Report);
        window.GetPainter().SetTextLog(&m_Written);
    }
    void After(zq::SdlWindow& window, bool painted) {
        if (!m_Wanted) return;
        window.Scene().SetReport(nullptr);
        window.GetPainter().SetTextLog(nullptr);
        if (!painted) return;
        m_Wanted = false;
        Write(window);
    }

private:
    void Write(zq::SdlWindow& window) {
        std::error_code ec;
        fs::create_directories(m_Dir, ec);
        const std::string name = std::to_string(++m_Count);
        std::string error;
        if (!zq::png::Write(m_Dir / (name + ".png"), window.ReadPixels(), error, true))
            std::fprintf(stderr, "zavo: %s\n", error.c_str());
        // Written whole under a passing name, then put in place: a reader never sees half of it.
        const fs::path text = m_Dir / (name + ".txt");
        {
            std::ofstream out(fs::path(text).concat(".part"), std::ios::trunc);
            char line[96];
            for (const auto& p : m_Report.world) {
                if (!p.object) continue;
                std::snprintf(line, sizeof line, " %.0f %.0f %.0f %.0f\n", p.px.x, p.px.y, p.px.w, p.px.h);
                out << "picture " << p.object->Path() << line;
            }
            for (const auto& w : m_Written) out << "text " << w.text << "\n";
        }
        fs::rename(fs::path(text).concat(".part"), text, ec);
    }

    fs::path m_Dir;
    bool m_Wanted = false;
    int m_Count = 0;
    zq::draw::FrameReport m_Report;
    std::vector<zq::draw::Painter::Written> m_Written;
};

// What is being played, followed from the trace.
struct InPlay {
    std::string level;  // as --level takes it: a resource path, or a level's own file
    int levelNumber = 0;
    bool levelChanged = false;

    void Observe(const zq::Json& e) {
        if (e.value("event", "") != "level.built") return;
        std::string file = e.value("template", "");
        // "assets/Levels/Level_1.json" is the resource "Levels/Level_1"; any other is a file.
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0) file.resize(file.size() - 5);
        if (file.rfind("assets/", 0) == 0) file.erase(0, 7);
        level = file;
        levelNumber = e.value("level", 0);
        levelChanged = true;
    }
};

// How a file is named in the trace and on screen: as the loader names it.
std::string FileName(const fs::path& file, const fs::path& assets) {
    std::error_code ec;
    const fs::path rel = fs::relative(file, assets, ec);
    if (ec || rel.empty() || *rel.begin() == "..") return file.string();
    return (fs::path("assets") / rel).generic_string();
}

zq::Json FileNames(const std::vector<fs::path>& files, const fs::path& assets) {
    zq::Json names = zq::Json::array();
    for (const auto& f : files) names.push_back(FileName(f, assets));
    return names;
}

zq::Json ProblemList(const std::vector<zq::AssetError>& problems) {
    zq::Json list = zq::Json::array();
    for (const auto& p : problems) list.push_back({{"file", p.file}, {"path", p.path}, {"message", p.message}});
    return list;
}

// The options of the next build: the level being played (where a plain start would pick another)
// at the situation being played.
Options NextBuild(const Options& given, const InPlay& inPlay, zq::Engine& engine) {
    Options next = given;
    if (const game::IngameManager* ingame = game::IngameManager::Instance()) {
        const int situation = ingame->TracedSituationNumber();
        next.situation = situation > 1 ? situation : 0;
    }
    if (!given.level.empty() || inPlay.level.empty()) return next;
    const int selected = std::min(engine.Settings().GetInt("key_level", 0) + 1, game::IngameManager::MAX_LEVEL);
    if (inPlay.levelNumber != selected) next.level = inPlay.level;
    return next;
}

enum class BuildEnd { Closed, Changed, Failed };

// A start's loading waits for the services a moment (1.5 s in the stand-ins); a rebuild gives up
// hurrying it after 20 s of device time.
constexpr int kMostLoadingFrames = 20 * 60;

// One build of the game, played until the window closes or a good change asks for the next.
BuildEnd PlayBuild(const Options& o, zq::SdlWindow& window, std::ofstream& traceFile, zq::FileWatch& watch,
                   FrameWriter& frames, LevelFiles& files, std::vector<fs::path>& changed, Options& next) {
    const fs::path assets = AssetsDir(o);
    ProblemPanel panel;
    InPlay inPlay;
    AdvertCover advert;
    zq::EngineConfig config = EngineConfigFor(o, DataDirFor(o));
    config.platform = "desktop";
    zq::Engine engine(config);
    AddTraceFileSink(engine, traceFile);
    PrepareScreenEngine(engine, advert, std::make_unique<zq::SdlAudio>());
    engine.GetTrace().AddSink([&inPlay](const zq::Json& e) { inPlay.Observe(e); });
    zq::Application::SetUrlOpener([](const std::string& url) { zq::OpenUrlWithSystem(url); });
    Session session(engine, o);
    const bool booted = session.Boot();
    if (!booted && changed.empty()) return BuildEnd::Failed;  // a first start refuses as without --watch
    if (!booted) {
        // Saved again, badly, between the check and the build: the files the window watched are
        // still watched, and the next good save builds the game.
        std::vector<zq::AssetError> problems{
            {"", "", "the game could not be built from the files on disk (its standard error says why)"}};
        zq::Trace::Emit("watch.problems", {{"files", FileNames(changed, assets)}, {"problems", ProblemList(problems)}});
        panel.Set(std::move(problems));
        frames.Want();
    } else if (!changed.empty()) {
        zq::Trace::Emit("watch.rebuilt", {{"files", FileNames(changed, assets)}});
        // A rebuild skips the start's loading screen: its device frames run at once, unseen (the
        // last frame of the build before stays on screen), until the level is built.
        for (int i = 0; i < kMostLoadingFrames && !inPlay.levelChanged; ++i)
            session.DeviceFrame(zq::FrameClock::kFrame);
    }

    MainLoop loop(window, engine, session, advert, [&panel](Canvas& c) { panel.Draw(c); });
    loop.SetPlayLimit(o.seconds.value_or(-1));
    for (;;) {
        frames.Before(window);
        const bool open = loop.Pass(zq::NowSeconds());
        frames.After(window, loop.FramesLastPass() > 0);
        if (!open) return BuildEnd::Closed;
        if (inPlay.levelChanged) {
            inPlay.levelChanged = false;
            files = FilesOfLevel(assets, inPlay.level);
            watch.Watch(files.Paths());
            frames.Want();
        }
        if (watch.Changed()) {
            changed = watch.TakeChanges();
            std::vector<zq::AssetError> problems = CheckLevelFiles(files);
            if (problems.empty()) {
                next = NextBuild(o, inPlay, engine);
                return BuildEnd::Changed;
            }
            for (const auto& p : problems) std::fprintf(stderr, "zavo: not rebuilt: %s\n", p.ToString().c_str());
            zq::Trace::Emit("watch.problems",
                            {{"files", FileNames(changed, assets)}, {"problems", ProblemList(problems)}});
            panel.Set(std::move(problems));
            frames.Want();
        }
        if (!window.HasVsync() || loop.FramesLastPass() == 0) zq::SleepSeconds(loop.UntilNext(zq::NowSeconds()));
    }
}

}  // namespace

int PlayWatched(const Options& options, zq::SdlWindow& window, std::ofstream& traceFile) {
    zq::FileWatch watch;
    FrameWriter frames;
    Options build = options;
    LevelFiles files;               // of the level being played
    std::vector<fs::path> changed;  // what the next build is made for
    for (;;) {
        Options next;
        switch (PlayBuild(build, window, traceFile, watch, frames, files, changed, next)) {
            case BuildEnd::Closed: return 0;
            case BuildEnd::Failed: return 1;
            case BuildEnd::Changed: break;
        }
        build = std::move(next);
    }
}

}  // namespace app
