/*
 * Static functions over one ApplicationState per engine, which copies the platform and version
 * from the configuration when it is built. State() looks that object up through the current engine
 * on each call, so a reference from OpenedUrls belongs to that engine. SetPackageVersion changes
 * only the copy, while Version() keeps reading the configuration.
 */
#include "engine/application/Application.h"

#include <string_view>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"

namespace zq {

namespace {
ApplicationState& State() { return Engine::Current().System<ApplicationState>(); }
}  // namespace

ApplicationState::ApplicationState() {
    const EngineConfig& c = Engine::Current().Config();
    platform = c.platform.empty() ? "headless" : c.platform;
    versionName = c.version;
}

std::string Application::Version() { return Engine::Current().Config().version; }

std::string Application::PlatformName() { return State().platform; }
void Application::SetPlatformName(std::string name) { State().platform = std::move(name); }
bool Application::IsMobilePlatform() {
    const std::string& p = State().platform;
    return p == "android" || p == "ios";
}

int Application::PackageVersionCode() { return State().versionCode; }
std::string Application::PackageVersionName() { return State().versionName; }
void Application::SetPackageVersion(int code, std::string name) {
    ApplicationState& s = State();
    s.versionCode = code;
    s.versionName = std::move(name);
}

std::string Application::BrowserUrl(const std::string& url) {
    static constexpr std::string_view kStore = "market://details?id=";
    // rfind at position 0 tests only the start of the text, so a url with the store prefix further
    // in comes back unchanged.
    if (url.rfind(kStore, 0) != 0) return url;
    return "https://play.google.com/store/apps/details?id=" + url.substr(kStore.size());
}

void Application::OpenUrl(const std::string& url) {
    if (url.empty()) {
        Log::Error("cannot open an empty link");
        return;
    }
    ApplicationState& s = State();
    // Recorded and traced before the opener runs, so the link is already in OpenedUrls when the
    // opener is called, and also when none is installed.
    s.opened.push_back(url);
    Trace::Emit("link", {{"url", url}});
    if (s.opener) s.opener(url);
}

void Application::SetUrlOpener(UrlOpener opener) { State().opener = std::move(opener); }
const std::vector<std::string>& Application::OpenedUrls() { return State().opened; }

}  // namespace zq
