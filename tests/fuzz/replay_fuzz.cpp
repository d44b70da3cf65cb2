// A whole replay as a bug report brings it: the script's set-up lines applied as the program does
// (a data dir of its own, the level, the services), the game booted, then a short play. A script
// may ask for a day of device time; the play here stops after a few seconds of it.
#include <optional>

#include "app/Options.h"
#include "app/Record.h"
#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/platform/headless/ScriptPlayer.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
struct OutOfFrames {};
constexpr uint64_t kFrames = 240;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zq::ParsedScript script = zq::ParseScript(std::string(fuzz::Text(data, size)));
    if (!script.Ok()) {
        fuzz::Check(script.error.rfind("line ", 0) == 0, "a bad script names its line");
        return 0;
    }
    app::Options o;
    o.headless = true;
    o.assetsDir = fuzz::Assets().string();
    app::ScratchDir own;  // what a script without a store of its own plays in here
    std::string error;
    if (!own.Make(error)) return 0;
    o.dataDir = (own.Path() / "data").string();
    app::ScratchDir scratch;
    if (!app::ApplyScriptSetup(script.setup, o, scratch, error)) {
        fuzz::Check(!error.empty(), "a refused set-up says why");
        return 0;
    }
    fuzz::Check(!o.dataDir.empty(), "a replay has a data dir");
    zq::EngineConfig config;
    config.assetsDir = o.assetsDir;
    config.dataDir = o.dataDir;
    zq::TraceRecorder recorder;
    zq::Engine engine(config);
    recorder.Attach(engine.GetTrace());
    app::Session session(engine, o);
    if (!session.Boot()) return 0;
    zq::ScriptPlayer::Device device = session.MakeDevice();
    const auto frame = device.frame;
    uint64_t frames = 0;
    device.frame = [&] {
        if (++frames > kFrames) throw OutOfFrames{};
        frame();
    };
    zq::ScriptPlayer player(device, recorder);
    std::string message;
    try {
        const int status = player.Run(script, message);
        fuzz::Check(status == 0 || !message.empty(), "a failed replay says why");
    } catch (const OutOfFrames&) {
    }
    return 0;
}
