#pragma once
// One run of the game on a device: boots the start scene and turns the device's frames, taps and
// keys into engine input. Shared by the headless player and the window.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/platform/headless/ScriptPlayer.h"
#include "engine/scene/Template.h"

namespace app {

class Session {
public:
    Session(zq::Engine& engine, const Options& options) : m_Engine(engine), m_Options(options) {}
    // The session's end is the end of what it records: the engine's teardown afterwards (music
    // stopping and the like) reaches no trace sink, some of which may already be gone by then.
    ~Session();
    // Raises the stored progress where the options ask for it, loads the services, opens the start scene.
    bool Boot();
    // One device frame: the outside world moves on, the game steps unless it is paused.
    void DeviceFrame(double dt);
    zq::ScriptPlayer::Device MakeDevice();

    // Boot failed on the options themselves (a --situation the level does not have), not on a file.
    bool BadOptions() const { return m_BadOptions; }

    // Device frames played so far; the next one has this number.
    uint64_t Frames() const { return m_Frames; }
    // Hears every device frame before it runs: its number, the input queued for it and whether
    // the game steps in it (it does not while an advert covers the game, and the input waits).
    using FrameListener = std::function<void(uint64_t frame, const zq::Input& queued, bool steps)>;
    void SetFrameListener(FrameListener listener) { m_FrameListener = std::move(listener); }

private:
    // --progress N, and what an autoplayer needs unlocked, before the game reads its progress.
    void RaiseProgress();
    // The --level that is a file of the data dir, parsed and put in place of the selected level.
    bool LoadOwnLevel();
    // A --situation within the situations of the level that will be built first; said on stderr.
    bool CheckSituation();

    zq::Engine& m_Engine;
    const Options& m_Options;
    uint64_t m_Frames = 0;
    FrameListener m_FrameListener;
    bool m_BadOptions = false;
    std::unique_ptr<zq::Template> m_OwnLevel;  // a --level read from the data dir
};

// The service configuration file the options name: --services, else assets/Config/services.json
// when there is one; empty for none (no configuration at all).
std::filesystem::path ServicesFile(const Options& o);

// The file of a level given as a path of the machine ("/tmp/run/my_level", its ".json" added)
// when it lies inside `dataDir`; empty when it does not. Any other level is a resource path of
// the assets folder.
std::filesystem::path OwnLevelFile(const std::string& level, const std::filesystem::path& dataDir);

}  // namespace app
