// The game in a web page: the same session as the desktop window, on the browser's animation
// frames, painted on the page's canvas.
//
// The page's address may carry options as the command line does, without the dashes:
// index.html?seed=7&progress=2 is `zavo --seed 7 --progress 2`. Stored progress lives in the
// browser (WebStorage.h). For tests the page's script can read the trace (Module.zqTrace, JSON
// lines) and ask where a control is on the page (Module.zqControlRect(name)).

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AdvertCover.h"
#include "app/MainLoop.h"
#include "app/Options.h"
#include "app/Session.h"
#include "app/SessionSetup.h"
#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/ui/UiSystem.h"
#include "sdk/ads/AdsSdk.h"

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kAssetsFolder = "/assets";

// clang-format off
EM_JS(int, zq_page_arguments, (), {
    const args = ['zavo'];
    new URLSearchParams(location.search).forEach((v, k) => { args.push('--' + k); if (v !== "") args.push(v); });
    const json = JSON.stringify(args);
    const n = lengthBytesUTF8(json) + 1, p = _malloc(n);
    stringToUTF8(json, p, n);
    return p;
});
// clang-format on

// clang-format off
EM_JS(void, zq_trace_line, (const char* line), {
    const t = Module.zqTrace || (Module.zqTrace = []);
    t.push(UTF8ToString(line));
    if (t.length > 20000) t.splice(0, 10000);  // a long visit keeps the recent part
});
// clang-format on

// clang-format off
EM_JS(void, zq_page_status, (const char* text), {
    const s = document.getElementById('status');
    if (s) { s.textContent = UTF8ToString(text); s.hidden = UTF8ToString(text) === ""; }
});
// clang-format on

// clang-format off
EM_JS(void, zq_open_link, (const char* url), { window.open(UTF8ToString(url), '_blank'); });
// clang-format on

struct WebGame {
    app::Options options;
    app::AdvertCover advert;
    std::unique_ptr<zq::Engine> engine;
    std::unique_ptr<app::Session> session;
    std::unique_ptr<zq::WebCanvas> canvas;
    std::unique_ptr<app::MainLoop> loop;
};

WebGame* g_Game = nullptr;

// A hidden page pauses; a write not yet copied to the browser's storage holds the game still, so
// that nothing goes on as if stored before it is.
void Frame(void*) {
    WebGame& g = *g_Game;
    g.loop->Pass(emscripten_get_now() / 1000.0, g.canvas->PageHidden() || zq::web::IsSyncing());
}

void Start() {
    WebGame& g = *g_Game;
    zq::EngineConfig config = app::EngineConfigFor(g.options, kDataFolder);
    config.platform = "web";
    g.engine = std::make_unique<zq::Engine>(config);
    g.engine->GetTrace().AddSink([](const zq::Json& e) { zq_trace_line(zq::TraceLine(e).c_str()); });
    app::PrepareScreenEngine(*g.engine, g.advert, std::make_unique<zq::WebAudio>());
    zq::Application::SetUrlOpener(
        [](const std::string& url) { zq_open_link(zq::Application::BrowserUrl(url).c_str()); });
    g.canvas = std::make_unique<zq::WebCanvas>();
    g.session = std::make_unique<app::Session>(*g.engine, g.options);
    if (!g.session->Boot()) {
        zq_page_status("The game could not start: see the browser's console.");
        return;
    }
    g.loop = std::make_unique<app::MainLoop>(*g.canvas, *g.engine, *g.session, g.advert);
    zq_page_status("");
    emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
}

}  // namespace

extern "C" {

// Where a named control is, in CSS pixels of the page relative to the canvas, as four numbers
// (x, y, width, height) at the returned address; null when it is not on screen.
EMSCRIPTEN_KEEPALIVE const double* zq_control_rect(const char* name) {
    static double rect[4];
    if (!g_Game || !g_Game->engine || !g_Game->canvas) return nullptr;
    const auto r = g_Game->engine->System<zq::UiSystem>().FindControl(name);
    if (!r) return nullptr;
    const zq::Rect page = g_Game->canvas->ToPage(*r);
    rect[0] = page.x;
    rect[1] = page.y;
    rect[2] = page.w;
    rect[3] = page.h;
    return rect;
}

}  // extern "C"

int main() {
    static WebGame game;
    g_Game = &game;
    char* json = reinterpret_cast<char*>(zq_page_arguments());
    const zq::Json list = zq::Json::parse(json, nullptr, false);
    free(json);
    std::vector<std::string> words;
    if (list.is_array())
        for (const auto& w : list)
            if (w.is_string()) words.push_back(w.get<std::string>());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    std::string error;
    if (!app::ParseOptions(static_cast<int>(argv.size()), argv.data(), game.options, error)) {
        zq_page_status(("The page's address has a bad option: " + error).c_str());
        return 0;
    }
    // The page's own folders, whatever the address says: the assets packed with the page, the
    // data kept in the browser.
    game.options.assetsDir = kAssetsFolder;
    game.options.dataDir = kDataFolder;
    zq_page_status("Loading…");
    zq::web::MountPersistentFolder(kDataFolder, Start);
    return 0;
}
