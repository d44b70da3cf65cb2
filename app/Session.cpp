#include "app/Session.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace app {

bool Session::Boot() { return m_Engine.LoadScene("StartScene"); }

void Session::DeviceFrame(double dt) { m_Engine.Step(static_cast<float>(dt)); }

zq::ScriptPlayer::Device Session::MakeDevice() {
    zq::ScriptPlayer::Device d;
    d.frame = [this] { DeviceFrame(zq::ScriptPlayer::kFrame); };
    d.findControl = [](const std::string&) -> std::optional<zq::Rect> { return std::nullopt; };
    d.touch = [this](zq::Vec2 p) { m_Engine.GetInput().QueueTouch(p); };
    d.key = [this](const std::string& name) {
        if (auto k = zq::KeyFromName(name)) m_Engine.GetInput().QueueKey(*k);
    };
    d.service = [](const std::string&, const std::string&, std::string& why) {
        why = "no service stand-ins are installed";
        return false;
    };
    return d;
}

}  // namespace app
