/*
 * Boots the game the way the options ask and then carries it forward one device frame at a time.
 * Boot settles stored progress, services, seeds and the level and situation to begin with, and
 * opens the start scene only once these have succeeded. From then on DeviceFrame is where time
 * passes: the device clocks tick, the listener hears the frame, and the engine steps unless an
 * advert covers it. MakeDevice wraps the same session in callbacks for a script player. The level
 * override and the starting situation are kept by IngameManager, outside the session, so they need
 * undoing when it ends.
 */
#include "app/Session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/Headless.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/AssetFile.h"
#include "engine/scene/Template.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiSystem.h"
#include "game/common/Random.h"
#include "game/core/IngameManager.h"
#include "sdk/ads/AdsSdk.h"
#include "sdk/cloud/CloudSdk.h"
#include "sdk/core/ServiceConfig.h"
#include "sdk/notifications/NotificationService.h"

namespace app {

namespace {

bool LoadServices(const Options& o, std::string& error) {
    sdk::ServiceConfig& config = sdk::ServiceConfig::Get();
    // The configuration is one shared instance, and a process may run many sessions in turn, so
    // each begins from an empty object before its own settings go in.
    config.LoadJson(sdk::Json::object());
    // Configuration text carried in the options wins over any file. It is parsed without
    // exceptions: broken text comes back as a discarded value and is reported through the same
    // error list as a failed check.
    if (!o.servicesJson.empty()) {
        const sdk::Json j = sdk::Json::parse(o.servicesJson, nullptr, false);
        const std::string name = "the services line";
        auto errors =
            j.is_discarded() ? std::vector<zq::AssetError>{{name, "", "not JSON"}} : sdk::ServiceConfig::Check(j, name);
        if (!errors.empty()) {
            error = "cannot use the script's service configuration:";
            for (const auto& e : errors) error += "\n" + e.ToString();
            return false;
        }
        config.LoadJson(j);
    } else if (const std::filesystem::path file = ServicesFile(o); !file.empty()) {
        std::string why;
        if (!config.LoadFile(file, why)) {
            error = "cannot use the service configuration " + file.string() + ":\n" + why;
            return false;
        }
    }
    config.Seed(o.seed);
    return true;
}

// The game's own draws (music, reminders, level effects): repeatable headless, fresh per window
// start unless a seed is given.
void SeedGame(const Options& o) {
    const bool repeatable = o.headless || o.seedGiven;
    // The order of choice is gameSeed, seed, clock. With seed 7 given and gameSeed 9, the game
    // draws from 9 while the services are still seeded with 7.
    game::Random::Seed(o.gameSeed ? *o.gameSeed
                       : repeatable
                           ? o.seed
                           : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

}  // namespace

std::filesystem::path ServicesFile(const Options& o) {
    // A named file is returned without asking whether it exists, so that LoadServices tries it
    // instead of quietly going on with no configuration; only the default file may be absent.
    if (!o.services.empty()) return o.services;
    std::filesystem::path file = AssetsDir(o) / "Config" / "services.json";
    return std::filesystem::exists(file) ? file : std::filesystem::path{};
}

std::filesystem::path OwnLevelFile(const std::string& level, const std::filesystem::path& dataDir) {
    if (level.empty() || level.front() != '/' || dataDir.empty()) return {};
    std::error_code fileError, dirError;
    const std::filesystem::path file = std::filesystem::weakly_canonical(level + ".json", fileError);
    std::filesystem::path dir = std::filesystem::weakly_canonical(dataDir, dirError);
    if (dir.filename().empty()) dir = dir.parent_path();  // "/tmp/run/" is "/tmp/run"
    if (fileError || dirError) return {};
    // Compares whole path components after links and ".." are resolved, so /tmp/run does not
    // contain /tmp/run2/a.json. For /tmp/run/a.json the directory is used up and a.json remains; a
    // path with nothing remaining is the directory itself and is refused.
    const auto [d, f] = std::mismatch(dir.begin(), dir.end(), file.begin(), file.end());
    if (d != dir.end() || f == file.end()) return {};
    return file;
}

void Session::RaiseProgress() {
    const Options& o = m_Options;
    zq::StoredSettings& settings = m_Engine.Settings();
    // key_level counts the levels passed, so playing level 5 needs 4. Autoplay over levels 5 to 8
    // asks for 4, but the wrong player asks for 7.
    int needed = o.progress;
    // Levels after the first must be unlocked to be autoplayed at all: a replaying player has
    // passed the ones before (a wrong player picks each level in the level selection).
    if (!o.autoplay.empty()) needed = std::max(needed, o.autoplay == "wrong" ? o.levelTo - 1 : o.levelFrom - 1);
    // Stored progress is only ever raised here, never lowered.
    if (needed > settings.GetInt("key_level", 0)) settings.SetInt("key_level", needed);
}

bool Session::Boot() {
    // Must come before CheckSituation, which reads the stored progress to learn which level will
    // be built.
    RaiseProgress();
    std::string error;
    if (!LoadServices(m_Options, error)) {
        std::fprintf(stderr, "zavo: %s\n", error.c_str());
        return false;
    }
    SeedGame(m_Options);
    sdk::AdsSdk::Get().Reset();

    // A level template given on the command line is built in place of the selected level; it is
    // read now so that a bad file is refused before anything plays.
    game::IngameManager::OverrideLevelTemplate(m_Options.level);
    // A leading '/' marks a file of the data dir, whose parsed template replaces the name just
    // handed over. Other names are resource paths, loaded here to find out early whether they can
    // be read.
    if (!m_Options.level.empty() && m_Options.level.front() == '/') {
        if (!LoadOwnLevel()) return false;
    } else if (!m_Options.level.empty()) {
        const auto& result = m_Engine.GetTemplates().Load(m_Options.level);
        if (!result) {
            std::fprintf(stderr, "zavo: cannot use the level %s:\n%s", m_Options.level.c_str(),
                         result.ErrorText().c_str());
            return false;
        }
    }
    if (!CheckSituation()) {
        m_BadOptions = true;
        return false;
    }
    game::IngameManager::StartAtSituation(m_Options.situation);
    return m_Engine.LoadScene("StartScene");
}

bool Session::CheckSituation() {
    const int n = m_Options.situation;
    if (n <= 1) return true;
    // The level the game will build: the one given, or the first not passed yet. One that cannot
    // be read is the game's to report (the nearest level below plays, from its first situation).
    const zq::Template* tpl = m_OwnLevel.get();
    std::string name = m_Options.level;
    if (!tpl) {
        if (name.empty()) {
            const int passed =
                std::clamp(m_Engine.Settings().GetInt("key_level", 0), 0, game::IngameManager::MAX_LEVEL);
            // A stored 4 gives Levels/Level_5. Once every level is passed the last one is used
            // again, and a negative stored value counts as none passed.
            name = "Levels/Level_" + std::to_string(std::min(passed + 1, game::IngameManager::MAX_LEVEL));
        }
        tpl = m_Engine.GetTemplates().Load(name).value;
    }
    if (!tpl || tpl->Roots().empty()) return true;
    size_t count = 0;
    for (const auto& b : tpl->Roots().front().behaviours)
        if (const auto it = b.fields.find("m_Situations"); it != b.fields.end() && it->is_array()) count = it->size();
    // A count of 0 means no situation list was found in the first root, and then the number is let
    // through unchecked.
    if (count == 0 || static_cast<size_t>(n) <= count) return true;
    std::fprintf(stderr, "zavo: --situation %d: the level %s has %zu situations\n", n, name.c_str(), count);
    return false;
}

Session::~Session() {
    // Runs before the members are destroyed, which matters for the level: IngameManager holds a
    // bare pointer to the template that m_OwnLevel owns, so it is withdrawn while the template
    // still exists.
    m_Engine.GetTrace().ClearSinks();
    game::IngameManager::StartAtSituation(0);
    if (m_OwnLevel) game::IngameManager::OverrideLevelTemplate(static_cast<const zq::Template*>(nullptr));
}

bool Session::LoadOwnLevel() {
    const std::string& level = m_Options.level;
    const std::filesystem::path file = OwnLevelFile(level, m_Engine.Config().dataDir);
    std::vector<zq::AssetError> errors;
    zq::Json json;
    if (file.empty()) {
        errors.push_back(
            {level + ".json", "", "a level is a resource of the assets folder or a file of the run's own data dir"});
    } else if (zq::ReadJsonFile(file, file.string(), json, errors)) {
        m_OwnLevel = zq::Template::Parse(json, file.string(), errors);
    }
    if (!m_OwnLevel) {
        std::string text;
        for (const auto& e : errors) text += e.ToString() + "\n";
        std::fprintf(stderr, "zavo: cannot use the level %s:\n%s", level.c_str(), text.c_str());
        return false;
    }
    game::IngameManager::OverrideLevelTemplate(m_OwnLevel.get());
    return true;
}

void Session::DeviceFrame(double dt) {
    // The outside world runs on the device clock; the game is paused while an advert covers it.
    sdk::AdsSdk::Get().TickDevice(dt);
    sdk::CloudSdk::Get().TickDevice(dt);
    sdk::NotificationService::Get().TickDevice(dt);
    // Asked once, after the advert clock has ticked, so the listener and the step below agree
    // about this frame.
    const bool steps = !sdk::AdsSdk::Get().IsShowingFullScreen();
    if (m_FrameListener) m_FrameListener(m_Frames, m_Engine.GetInput(), steps);
    // Frames under an advert are counted too, so numbers follow the device and not the game's
    // steps. The listener has already heard this frame by its own number, the first as 0.
    ++m_Frames;
    if (!steps) return;
    m_Engine.Step(static_cast<float>(dt));
}

zq::ScriptPlayer::Device Session::MakeDevice() {
    // The callbacks keep a pointer to this session, so the device must not be used after the
    // session is gone.
    zq::ScriptPlayer::Device d;
    d.frame = [this] { DeviceFrame(zq::ScriptPlayer::kFrame); };
    d.findControl = [this](const std::string& name) { return m_Engine.System<zq::UiSystem>().FindControl(name); };
    d.controlNames = [this] { return m_Engine.System<zq::UiSystem>().ControlNames(); };
    d.touch = [this](zq::Vec2 p) { m_Engine.GetInput().QueueTouch(p); };
    d.key = [this](const std::string& name) {
        // A name that is no key queues nothing.
        if (auto k = zq::KeyFromName(name)) m_Engine.GetInput().QueueKey(*k);
    };
    d.service = [](const std::string& key, const std::string& value, std::string& why) {
        return sdk::ServiceConfig::Get().Set(key, value, why);
    };
    return d;
}

}  // namespace app
