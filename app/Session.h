#pragma once
// One run of the game on a device: boots the start scene and turns the device's frames, taps and
// keys into engine input. Shared by the headless player and the window.

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/platform/headless/ScriptPlayer.h"

namespace app {

class Session {
public:
    Session(zq::Engine& engine, const Options& options) : m_Engine(engine), m_Options(options) {}
    // The session's end is the end of what it records: the engine's teardown afterwards (music
    // stopping and the like) reaches no trace sink, some of which may already be gone by then.
    ~Session() { m_Engine.GetTrace().ClearSinks(); }
    // Raises the stored progress where the options ask for it, loads the services, opens the start scene.
    bool Boot();
    // One device frame: the outside world moves on, the game steps unless it is paused.
    void DeviceFrame(double dt);
    zq::ScriptPlayer::Device MakeDevice();

private:
    // --progress N, and what an autoplayer needs unlocked, before the game reads its progress.
    void RaiseProgress();

    zq::Engine& m_Engine;
    const Options& m_Options;
};

}  // namespace app
