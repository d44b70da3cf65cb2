// The headless player's scripts, played on a stand-in device. `service` lines go to the real
// configuration, which must never hold a value it would refuse in a file.
#include <stdexcept>

#include "engine/platform/headless/ScriptPlayer.h"
#include "sdk/core/ServiceConfig.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
// Thrown by device.frame to get out of ScriptPlayer::Run once a script has used up its frames. It
// is caught below as an ordinary end, not a finding.
struct OutOfFrames {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zq::ParsedScript script = zq::ParseScript(std::string(fuzz::Text(data, size)));
    sdk::ServiceConfig& config = sdk::ServiceConfig::Get();
    // The configuration is one instance shared by all inputs, so what the last one set is cleared
    // first.
    config.LoadJson(zq::Json::object());

    zq::Trace trace;
    zq::TraceRecorder recorder;
    recorder.Attach(trace);
    uint64_t frames = 0;
    bool touched = false;
    zq::ScriptPlayer::Device device;
    device.frame = [&] {
        // At 60 frames a second, 20000 frames are about 333 seconds of script time.
        if (++frames > 20000) throw OutOfFrames{};  // a script may well wait for hours
        trace.SetClock(frames, frames / 60.0);
        trace.Write("tick", {{"n", frames}, {"touched", touched}});
        // A touch is reported by the next tick alone; several touches between two frames count as
        // one.
        touched = false;
    };
    // Option2 is listed by controlNames but not found here, so a script can also name a control
    // that is listed and missing.
    device.findControl = [](const std::string& n) -> std::optional<zq::Rect> {
        if (n == "TapToStart" || n == "Option1") return zq::Rect{10, 10, 100, 50};
        return std::nullopt;
    };
    device.controlNames = [] { return std::vector<std::string>{"Option1", "Option2", "TapToStart"}; };
    device.touch = [&](zq::Vec2) { touched = true; };
    device.key = [](const std::string&) {};
    device.service = [&](const std::string& key, const std::string& value, std::string& why) {
        const bool taken = config.Set(key, value, why);
        fuzz::Check(taken || !why.empty(), "a refused service line says why");
        return taken;
    };
    zq::ScriptPlayer player(device, recorder);
    std::string message;
    try {
        const int status = player.Run(script, message);
        fuzz::Check(status == 0 || !message.empty(), "a failed script says why");
    } catch (const OutOfFrames&) {
    }
    // Also reached after OutOfFrames, so the service lines of a script cut short are checked too.
    fuzz::Check(sdk::ServiceConfig::Check(*config.Find(""), "").empty(), "service lines keep the configuration valid");
    config.LoadJson(zq::Json::object());
    return 0;
}
