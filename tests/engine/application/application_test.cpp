/*
 * Checks the static values of Application against the engine they belong to. Building an Engine
 * sets them from its configuration and setters may replace them while it lives, while opened links
 * are traced, recorded and passed to an opener if one is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

using namespace zq;

TEST(ApplicationTest, VersionAndPlatformComeFromTheConfiguration) {
    EngineConfig config;
    config.assetsDir = ZQ_ASSETS_DIR;
    config.version = "2.3.1";
    {
        // The inner scope ends this engine before the next is built, so the values set by hand
        // below must not survive into it.
        Engine engine(config);
        EXPECT_EQ(Application::Version(), "2.3.1");
        EXPECT_EQ(Application::PlatformName(), "headless");
        EXPECT_FALSE(Application::IsMobilePlatform());
        // The configuration gives no platform and no version code, so "headless" and 1 are the
        // defaults.
        EXPECT_EQ(Application::PackageVersionCode(), 1);
        EXPECT_EQ(Application::PackageVersionName(), "2.3.1");

        Application::SetPlatformName("android");
        Application::SetPackageVersion(42, "2.3.1-rc");
        EXPECT_EQ(Application::PlatformName(), "android");
        EXPECT_TRUE(Application::IsMobilePlatform());
        EXPECT_EQ(Application::PackageVersionCode(), 42);
        EXPECT_EQ(Application::PackageVersionName(), "2.3.1-rc");
    }
    config.platform = "ios";
    Engine next(config);
    EXPECT_EQ(Application::PlatformName(), "ios") << "a new engine starts from its configuration";
    EXPECT_EQ(Application::PackageVersionCode(), 1);
}

TEST(ApplicationTest, OpenUrlIsTracedRecordedAndHandedToTheBackEnd) {
    zqtest::EngineFixture fx;
    std::vector<std::string> opened;
    // No opener is set yet: this link is traced and recorded but reaches no back end, which is why
    // opened holds only the second one.
    Application::OpenUrl("market://details?id=com.zavo.quorvane");
    Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    Application::OpenUrl("https://example.org");
    Application::OpenUrl("");

    EXPECT_EQ(fx.trace.Count("link", {{"url", "market://details?id=com.zavo.quorvane"}}), 1u);
    EXPECT_EQ(fx.trace.Count("link"), 2u) << "an empty link is refused";
    EXPECT_EQ(fx.trace.Count("log", {{"level", "error"}}), 1u);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org"}));
    EXPECT_EQ(Application::OpenedUrls().size(), 2u);
}

// Only a store details link at the very start is rewritten. The same text inside another address,
// a store search and an empty string come back unchanged.
TEST(ApplicationTest, AStoreLinkOpensInABrowserAsTheStoresPage) {
    const struct {
        const char* url;
        const char* browser;
    } cases[] = {
        {"market://details?id=com.zavo.quorvane", "https://play.google.com/store/apps/details?id=com.zavo.quorvane"},
        {"https://example.org/market://details?id=x", "https://example.org/market://details?id=x"},
        {"market://search?q=zavo", "market://search?q=zavo"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Application::BrowserUrl(c.url), c.browser) << c.url;
}
