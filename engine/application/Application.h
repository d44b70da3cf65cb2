#pragma once
// The application as the platform sees it: its version, the platform it runs on, the package
// information of an Android build, and opening a link with the system.
//
// Values start from the engine's configuration (version, platform) and can be changed for
// tests ("android", "ios", "desktop", "headless"). The package version code and name stand in for
// what Android's package manager reports about the app's own package; they default to 1 and the
// version. All of it belongs to the current engine: a new engine starts from its configuration.
//
// OpenUrl traces "link" {url} and hands the url to the back end's opener, if one is installed (the
// window back end opens a browser); headless runs only record it.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace zq {

class Application {
public:
    static std::string Version();

    static std::string PlatformName();
    static void SetPlatformName(std::string name);
    static bool IsMobilePlatform();  // "android" or "ios"

    static int PackageVersionCode();
    static std::string PackageVersionName();
    static void SetPackageVersion(int code, std::string name);

    // An empty url is refused with an error in the log.
    static void OpenUrl(const std::string& url);
    using UrlOpener = std::function<void(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);
    // What a browser opens for `url`: a store link (market://details?id=ID) as the store's web page
    // of the same app, any other url as it is. For the back ends that have no store to hand it to.
    static std::string BrowserUrl(const std::string& url);
    static const std::vector<std::string>& OpenedUrls();
};

// Where the values live; one per engine.
class ApplicationState : public EngineSystem {
public:
    ApplicationState();

    std::string platform;
    int versionCode = 1;
    std::string versionName;
    Application::UrlOpener opener;
    std::vector<std::string> opened;
};

}  // namespace zq
