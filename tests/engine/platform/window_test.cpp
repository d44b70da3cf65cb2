// The desktop window, run as a player would meet it: the real `zavo` in window mode on SDL's
// offscreen video driver with the dummy audio driver, playing a script and leaving a screenshot.
// Pictures are checked for what must be on them (the option cards where their controls are, a
// popup over the scene), never against a stored image. Where a control lies is asked of the game
// itself, by playing the same script in this process without a window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Trace.h"
#include "engine/platform/headless/ScriptPlayer.h"
#include "engine/ui/UiSystem.h"
#include "game/core/IngameManager.h"
#include "sdk/ads/AdsSdk.h"
#include "sdk/cloud/CloudSdk.h"
#include "sdk/core/ServiceConfig.h"
#include "sdk/notifications/NotificationService.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// ---- reading the screenshot --------------------------------------------------------------------

uint32_t Crc(const uint8_t* p, size_t n) {
    // Bitwise CRC-32 as PNG defines it: the register starts as all ones, each byte is folded in at
    // the low end, and the result is inverted on return.
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // `0u - (c & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Reads a big-endian number, the byte order of PNG fields and of the Adler-32 at the end of a zlib
// stream. The bytes 00 00 02 1C give 540. The caller must have made sure that four bytes are
// there.
uint32_t U32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    // The weights add up to 1000, so the result stays within 0 to 255: white gives 255, pure green
    // 149.
    int Luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

// An 8-bit RGB PNG as the window writes it (stored deflate blocks, no filtering), read strictly:
// every checksum must hold, so a damaged file is a failure, not a picture.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // Empty after a good read, but also in a Picture that was never read; that one still has a
    // width and height of 0.
    std::string error;

    // There is no range check, so callers must clip to w and h first. Pixels lie row by row, three
    // bytes each: in a picture 540 wide, (2, 1) starts at byte (540 + 2) * 3 = 1626.
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * w + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }

    // Works in stages, each relying on the one before: walk the chunks and collect the IDAT data,
    // unwrap the stored deflate blocks, verify the Adler-32, then drop the filter byte in front of
    // each row. The first failed check ends the read with its reason in `error`.
    static Picture Read(const fs::path& file) {
        Picture pic;
        const std::string bytes = zqtest::ReadFile(file);
        const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
        static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, d)) return pic.Fail("not a PNG");
        std::vector<uint8_t> z;
        bool ended = false;
        // A chunk takes 12 bytes besides its n bytes of data: length, type and CRC. An IHDR with
        // 13 data bytes starting at 8 therefore puts the next chunk at 33. The walk stops at IEND,
        // so bytes after it are not looked at.
        for (size_t i = 8; i + 12 <= bytes.size() && !ended;) {
            const uint32_t n = U32(d + i);
            // Must come before the CRC check, which reads the whole chunk and the four bytes
            // behind its data.
            if (i + 12 + n > bytes.size()) return pic.Fail("chunk runs past the end");
            const std::string type(bytes.data() + i + 4, 4);
            // The CRC covers the type and the data but not the length, hence n + 4 bytes starting
            // at the type.
            if (Crc(d + i + 4, n + 4) != U32(d + i + 8 + n)) return pic.Fail("bad CRC in " + type);
            const uint8_t* c = d + i + 8;
            if (type == "IHDR") {
                pic.w = static_cast<int>(U32(c));
                pic.h = static_cast<int>(U32(c + 4));
                // Bytes 8, 9 and 12 of IHDR are bit depth, colour type and interlace method. The
                // row size worked out further down holds only for this combination.
                if (c[8] != 8 || c[9] != 2 || c[12] != 0) return pic.Fail("not 8-bit RGB, uninterlaced");
            } else if (type == "IDAT") {
                // The zlib stream may be split between IDAT chunks at any byte, so the pieces are
                // joined before anything is decoded.
                z.insert(z.end(), c, c + n);
            } else if (type == "IEND") {
                ended = true;
            }
            i += 12 + n;
        }
        if (!ended || pic.w <= 0 || pic.h <= 0) return pic.Fail("missing IHDR or IEND");
        // Six bytes are the two of the header plus the four of the Adler-32. The header, read as
        // one big-endian number, must be a multiple of 31: 0x7801 is 30721, which is 31 * 991.
        if (z.size() < 6 || z[0] != 0x78 || ((z[0] << 8) | z[1]) % 31 != 0) return pic.Fail("bad zlib header");
        std::vector<uint8_t> raw;
        size_t at = 2;
        for (bool last = false; !last;) {
            if (at + 5 > z.size()) return pic.Fail("deflate stream cut short");
            // The low bit marks the final block and the next two bits give its type, 0 being
            // stored. A stored block ends on a byte boundary, so the next header can again be read
            // as a whole byte.
            last = z[at] & 1;
            if ((z[at] >> 1) != 0) return pic.Fail("a deflate block that is not stored");
            // These lengths are little-endian, unlike the PNG fields. One block holds at most
            // 65535 bytes, so the 1,556,160 bytes of a 540 x 960 picture need at least 24 blocks.
            const uint16_t len = z[at + 1] | (z[at + 2] << 8), nlen = z[at + 3] | (z[at + 4] << 8);
            // The cast matters: `~len` is computed as an int and would be negative, never equal to
            // the 16-bit `nlen`.
            if (static_cast<uint16_t>(~len) != nlen) return pic.Fail("stored block length check");
            if (at + 5 + len > z.size()) return pic.Fail("stored block runs past the end");
            raw.insert(raw.end(), z.begin() + static_cast<long>(at) + 5, z.begin() + static_cast<long>(at) + 5 + len);
            at += 5 + len;
        }
        // `a` sums the bytes starting from 1 and `b` sums the successive values of `a`. Reducing
        // at each byte keeps both from overflowing. The single byte 5 leaves a = 6 and b = 6,
        // stored as 0x00060006.
        uint32_t a = 1, b = 0;
        for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
        if (at + 4 > z.size() || U32(z.data() + at) != ((b << 16) | a)) return pic.Fail("bad Adler-32");
        // One filter byte precedes the pixels of each row, so a row 540 wide takes 1621 bytes.
        // Demanding the exact total here keeps the row copies below within `raw`.
        const size_t row = static_cast<size_t>(pic.w) * 3 + 1;
        if (raw.size() != row * pic.h) return pic.Fail("image data of the wrong size");
        for (int y = 0; y < pic.h; ++y) {
            // Filter 0 means that the bytes are the colours themselves; other filters store
            // differences from neighbouring pixels.
            if (raw[row * y] != 0) return pic.Fail("a filtered row");
            pic.rgb.insert(pic.rgb.end(), raw.begin() + static_cast<long>(row * y + 1),
                           raw.begin() + static_cast<long>(row * (y + 1)));
        }
        return pic;
    }

private:
    // Moves the picture out into the return value, so the caller has to return at once and not use
    // its local again. Width and height stay as far as they were read.
    Picture Fail(std::string why) {
        error = std::move(why);
        return std::move(*this);
    }
};

// Share of the pixels of a reference-pixel rectangle (shrunk by `inset` of its size on each side)
// that differ clearly between two pictures of the same size.
double ChangedShare(const Picture& a, const Picture& b, zq::Rect r, float scale, float inset = 0.12f) {
    // Layout units become picture pixels by `scale`, cut to whole numbers. With x 100, w 200, an
    // inset of 0.25 and a scale of 0.5, columns 75 to 124 are compared.
    const int x0 = static_cast<int>((r.x + r.w * inset) * scale),
              x1 = static_cast<int>((r.x + r.w * (1 - inset)) * scale);
    const int y0 = static_cast<int>((r.y + r.h * inset) * scale),
              y1 = static_cast<int>((r.y + r.h * (1 - inset)) * scale);
    int changed = 0, total = 0;
    // Clipped to the size of `a`, so `b` must be at least as large. A rectangle wholly outside
    // gives a share of 0, which fails the tests that ask for a minimum change.
    for (int y = std::max(y0, 0); y < std::min(y1, a.h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, a.w); ++x, ++total) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            // The three channel differences are added up: 10 in each channel makes 30 and is
            // ignored, 13 in each makes 39 and counts.
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 36;
        }
    return total ? static_cast<double>(changed) / total : 0;
}

// Clips only at the right and bottom, so the rectangle must not begin left of or above the
// picture. A rectangle without pixels gives 0.
double MeanLuma(const Picture& p, zq::Rect r, float scale) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(r.y * scale); y < static_cast<int>((r.y + r.h) * scale) && y < p.h; ++y)
        for (int x = static_cast<int>(r.x * scale); x < static_cast<int>((r.x + r.w) * scale) && x < p.w; ++x, ++n)
            sum += p.At(x, y).Luma();
    return n ? sum / n : 0;
}

// A frame with something on it: many colours, none covering almost all of it.
void ExpectNotBlank(const Picture& p, double maxShare = 0.9) {
    std::map<uint32_t, int> counts;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) counts[(p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2]]++;
    int most = 0;
    for (auto& [c, n] : counts) most = std::max(most, n);
    // An empty picture fails here with no colours at all. In a 540 x 960 frame the default limit
    // lets one colour cover at most 466,559 of the 518,400 pixels.
    EXPECT_GT(counts.size(), 64u) << "hardly any colours: a blank frame";
    EXPECT_LT(static_cast<double>(most) / (p.w * p.h), maxShare) << "one colour covers the frame";
}

// ---- running the window ------------------------------------------------------------------------

struct WindowRun {
    // Holds the script, the data directory and all output of the run. `Errors()` reads from it
    // later, so it has to live as long as the run object.
    zqtest::TempDir dir;
    int status = -1;
    std::vector<zq::Json> events;
    Picture shot;

    // Runs the game to its end before returning, then gathers exit status, trace and screenshot
    // for the test to examine. `env` goes in front of the command as NAME=value, so it applies to
    // this run alone and overrides what the fixture has set.
    WindowRun(const std::string& script, double seconds, const std::string& level = "", const std::string& env = "") {
        zqtest::WriteFile(dir.Path() / "play.script", script);
        std::string command = env + " " + ZQ_ZAVO_BINARY + " --screenshot " + (dir.Path() / "shot.png").string() +
                              " --seconds " + std::to_string(seconds) + " --data-dir " +
                              (dir.Path() / "data").string() + " --trace " + (dir.Path() / "trace.jsonl").string() +
                              " --script " + (dir.Path() / "play.script").string() + " 2>" +
                              (dir.Path() / "stderr").string();
        // This lands behind the `2>` redirection, but the shell still passes it on as an argument.
        // An empty level leaves the option out.
        if (!level.empty()) command += " --level " + level;
        const int rc = std::system(command.c_str());
        // Anything but a normal exit becomes -1, so it cannot be mistaken for success.
        status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        std::istringstream in(zqtest::ReadFile(dir.Path() / "trace.jsonl"));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) events.push_back(zq::Json::parse(line));
        if (fs::exists(dir.Path() / "shot.png")) shot = Picture::Read(dir.Path() / "shot.png");
    }
    // Keeps the order of the trace, so `back()` of the result is the latest such event. Without
    // `match`, events are chosen by name alone.
    std::vector<zq::Json> Find(const std::string& event, const zq::Json& match = zq::Json::object()) const {
        std::vector<zq::Json> out;
        for (auto& e : events)
            if (zq::TraceRecorder::Matches(e, event, match)) out.push_back(e);
        return out;
    }
    std::string Errors() const { return zqtest::ReadFile(dir.Path() / "stderr"); }
};

// Plays `script` without a window, the way the game's session does, and says where the named
// controls are once it has run.
std::map<std::string, zq::Rect> ControlsAfter(const std::string& script, const std::string& level,
                                              const std::vector<std::string>& names) {
    // A fresh data directory, as in each WindowRun, so nothing saved by one run can move the
    // controls in another.
    zqtest::TempDir data;
    zq::EngineConfig config;
    config.assetsDir = ZQ_ASSETS_DIR;
    config.dataDir = data.Path();
    config.platform = "desktop";
    zq::Engine engine(config);
    zq::TraceRecorder trace;
    // The script player gets this same recorder, so it is attached before the scene loads and
    // events from the loading are recorded as well.
    trace.Attach(engine.GetTrace());
    std::string why;
    // These services are shared by the whole process and outlast the engine built here. Reloading,
    // seeding with the same number and resetting the ads before the scene loads gives each call
    // the same start.
    sdk::ServiceConfig::Get().LoadFile(fs::path(ZQ_ASSETS_DIR) / "Config" / "services.json", why);
    sdk::ServiceConfig::Get().Seed(1);
    sdk::AdsSdk::Get().Reset();
    game::IngameManager::OverrideLevelTemplate(level);
    std::map<std::string, zq::Rect> out;
    if (!engine.LoadScene("StartScene")) return out;
    zq::ScriptPlayer::Device d;
    // One simulated frame of fixed length. The services tick before the engine, and keep ticking
    // while a full-screen ad holds the engine still, so that the ad's own time goes on.
    d.frame = [&] {
        sdk::AdsSdk::Get().TickDevice(zq::ScriptPlayer::kFrame);
        sdk::CloudSdk::Get().TickDevice(zq::ScriptPlayer::kFrame);
        sdk::NotificationService::Get().TickDevice(zq::ScriptPlayer::kFrame);
        if (!sdk::AdsSdk::Get().IsShowingFullScreen()) engine.Step(static_cast<float>(zq::ScriptPlayer::kFrame));
    };
    d.findControl = [&](const std::string& n) { return engine.System<zq::UiSystem>().FindControl(n); };
    d.touch = [&](zq::Vec2 p) { engine.GetInput().QueueTouch(p); };
    d.key = [&](const std::string& n) {
        if (auto k = zq::KeyFromName(n)) engine.GetInput().QueueKey(*k);
    };
    zq::ScriptPlayer player(d, trace);
    std::string message;
    const int status = player.Run(zq::ParseScript(script), message);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(status, 0) << message;
    // A control that is not found is left out of the map, so callers check its count or size
    // before using `at`.
    for (const auto& n : names)
        if (auto r = engine.System<zq::UiSystem>().FindControl(n)) out[n] = *r;
    game::IngameManager::OverrideLevelTemplate("");
    return out;
}

// Level 1 when it exists, else the template every level is built from.
std::string PlayedLevel() {
    // The empty string means no `--level` option for the window and no override in ControlsAfter.
    // Both must get the same value, or the controls would be measured in a different level from
    // the one in the picture.
    return fs::exists(fs::path(ZQ_ASSETS_DIR) / "Levels" / "Level_1.json") ? "" : "Levels/Level_Template";
}

constexpr float kShotScale = 0.5f;  // screenshots are 540 x 960 for the 1080 x 1920 layout

// Ends with a newline, so tests can append further script lines directly.
const char* kToOptions = R"(until level.built within 10
wait 0.5
tap TapToStart
until options.shown situation=1 within 10
)";

class WindowTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The games started through `std::system`
    // inherit these variables, and the final 1 replaces values already set in the environment.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

// ---- the pictures -------------------------------------------------------------------------------

TEST_F(WindowTest, TheLoadingScreenAndTheTapToStartPromptAreDrawn) {
    // The loading screen is mostly one plate: its writing and bar are what must be on it.
    WindowRun loading("", 0.5);
    ASSERT_EQ(loading.status, 0) << loading.Errors();
    ASSERT_TRUE(loading.shot.error.empty()) << loading.shot.error;
    EXPECT_EQ(loading.shot.w, 540);
    EXPECT_EQ(loading.shot.h, 960);
    // The looser limit still requires at least 2,593 of the 518,400 pixels to differ from the
    // commonest colour.
    ExpectNotBlank(loading.shot, 0.995);

    // The prompt that starts the level, against the same moment with the prompt tapped away.
    const std::string level = PlayedLevel();
    const std::string waiting = "until level.built within 10\nwait 0.5\n";
    const auto controls = ControlsAfter(waiting, level, {"TapHint"});
    ASSERT_EQ(controls.count("TapHint"), 1u) << "no tap-to-start prompt on screen";
    WindowRun prompt(waiting, 0, level);
    WindowRun started(waiting + "tap TapToStart\n", 0, level);
    ASSERT_EQ(prompt.status, 0) << prompt.Errors();
    ASSERT_EQ(started.status, 0) << started.Errors();
    ExpectNotBlank(prompt.shot);
    EXPECT_GT(ChangedShare(started.shot, prompt.shot, controls.at("TapHint"), kShotScale), 0.5);
}

TEST_F(WindowTest, TheOptionCardsAreDrawnWhereTheirControlsAre) {
    const std::string level = PlayedLevel();
    // The same script goes to ControlsAfter and to the `shown` run, so rectangles and picture
    // belong to the same moment.
    const auto controls = ControlsAfter(std::string(kToOptions) + "wait 0.6\n", level, {"Option1", "Option2"});
    ASSERT_EQ(controls.size(), 2u) << "the options are not on screen";

    // The same moment of the walk, just before the choice comes up, shows the scene alone there.
    WindowRun before("until level.built within 10\nwait 0.5\ntap TapToStart\nwait 0.3\n", 0, level);
    WindowRun shown(std::string(kToOptions) + "wait 0.6\n", 0, level);
    ASSERT_EQ(before.status, 0) << before.Errors();
    ASSERT_EQ(shown.status, 0) << shown.Errors();
    ASSERT_TRUE(shown.shot.error.empty()) << shown.shot.error;
    // Had the cards already been up, both pictures would contain them and the comparison would say
    // nothing.
    ASSERT_EQ(before.Find("options.shown").size(), 0u) << "the choice came up too early for the comparison";
    ExpectNotBlank(shown.shot);
    for (const auto& [name, rect] : controls)
        EXPECT_GT(ChangedShare(before.shot, shown.shot, rect, kShotScale), 0.6)
            << name << " is not drawn where its control is";
}

TEST_F(WindowTest, APopupCoversTheSceneAndDimsWhatIsAroundIt) {
    const std::string level = PlayedLevel();
    const std::string open = "until level.built within 10\nwait 0.5\nkey escape\nwait 0.8\n";
    const auto controls = ControlsAfter(open, level, {"PopupLevel", "LevelWindow"});
    ASSERT_EQ(controls.count("LevelWindow"), 1u) << "the level selection did not open";

    // 1.3 seconds equals the 0.5 and 0.8 of the other script, so both pictures are taken equally
    // long after the level was built and the popup is what sets them apart.
    WindowRun before("until level.built within 10\nwait 1.3\n", 0, level);
    WindowRun popup(open, 0, level);
    ASSERT_EQ(before.status, 0) << before.Errors();
    ASSERT_EQ(popup.status, 0) << popup.Errors();
    ASSERT_EQ(popup.Find("popup", {{"name", "level"}, {"shown", true}}).size(), 1u) << "Escape did not open the popup";

    const zq::Rect window = controls.at("LevelWindow");
    EXPECT_GT(ChangedShare(before.shot, popup.shot, window, kShotScale, 0.05f), 0.8);
    // The strip of scene beside the window is still there, under the popup's backdrop.
    const zq::Rect side{0, window.y + window.h * 0.3f, std::max(window.x - 8, 8.0f), window.h * 0.4f};
    // The strip runs from the left edge to 8 units short of the window, over the middle 40 percent
    // of its height. Comparing averages allows for movement in the scene; the popup has to take
    // away more than 15 percent of the brightness.
    EXPECT_LT(MeanLuma(popup.shot, side, kShotScale), 0.85 * MeanLuma(before.shot, side, kShotScale));
}

TEST_F(WindowTest, AWindowOfAnotherShapeShowsTheWholeScreenBetweenBars) {
    const std::string level = PlayedLevel();
    const auto controls = ControlsAfter(std::string(kToOptions) + "wait 0.6\n", level, {"Option1"});
    ASSERT_EQ(controls.size(), 1u);
    // `tap-at` takes layout coordinates, so a point in the left bar has a negative x. At half
    // scale, -150 lies 75 pixels left of the screen's edge at 180, which is window column 105.
    const zq::Vec2 c = controls.at("Option1").Centre();
    // 900 x 960: the 540 x 960 screen in the middle, 180 pixels of bar on each side. A click in a
    // bar reaches nothing; the card itself still answers.
    WindowRun run(std::string(kToOptions) + "wait 0.6\ntap-at -150 " + std::to_string(c.y) + "\nwait 0.2\ntap-at " +
                      std::to_string(c.x) + " " + std::to_string(c.y) + "\nwait 0.2\n",
                  0, level, "ZQ_WINDOW_SIZE=900x960");
    ASSERT_EQ(run.status, 0) << run.Errors();
    // Shows that ZQ_WINDOW_SIZE took effect; in a picture 540 wide, column 40 would belong to the
    // scene and not to a bar.
    ASSERT_EQ(run.shot.w, 900);
    const auto taps = run.Find("tap");
    ASSERT_FALSE(taps.empty());
    EXPECT_EQ(taps.back()["control"], "Option1");
    // Exactly one, since a bar click pulled to the nearest edge or onto the card would add a
    // second.
    EXPECT_EQ(run.Find("tap", {{"control", "Option1"}}).size(), 1u) << "the click in the bar reached the game";
    EXPECT_EQ(run.Find("option.tapped", {{"option", 1}}).size(), 1u);
    // The bars are the frame's, not the scene's.
    const Rgb bar = run.shot.At(40, 480), inside = run.shot.At(450, 300);
    // Column 40 lies in the left bar, which covers 0 to 179, and column 450 is the middle of the
    // screen. Comparing the two keeps an evenly dark frame from passing.
    EXPECT_LT(bar.Luma(), 70);
    EXPECT_NE(bar.Luma(), inside.Luma());
}

// ---- playing ------------------------------------------------------------------------------------

struct Pick {
    const char* how;
    const char* line;  // the script line that picks, "%" standing for the centre of Option2
    int option;
    bool touch;  // lands as a touch (a key clicks the control it stands for)
};

TEST_F(WindowTest, AClickOrKeyInTheWindowPicksThatOption) {
    const std::string level = PlayedLevel();
    // No wait follows here, because the runs below also pick as soon as the options are shown.
    const auto controls = ControlsAfter(std::string(kToOptions), level, {"Option1", "Option2"});
    ASSERT_EQ(controls.size(), 2u);
    const zq::Vec2 second = controls.at("Option2").Centre();
    const std::string at = std::to_string(second.x) + " " + std::to_string(second.y);
    for (const Pick& p : {Pick{"a click on the named card", "tap Option1", 1, true},
                          Pick{"a click at a point", "tap-at %", 2, true}, Pick{"the key 2", "key 2", 2, false}}) {
        SCOPED_TRACE(p.how);
        std::string line = p.line;
        // Only the `tap-at` line has a placeholder: for a centre of (800, 1200) it becomes "tap-at
        // 800.000000 1200.000000". The other lines pass unchanged.
        if (auto i = line.find('%'); i != std::string::npos) line.replace(i, 1, at);
        WindowRun run(std::string(kToOptions) + line + "\nwait 0.3\n", 0, level);
        ASSERT_EQ(run.status, 0) << run.Errors();
        const auto tapped = run.Find("option.tapped");
        ASSERT_EQ(tapped.size(), 1u);
        EXPECT_EQ(tapped[0]["option"], p.option);
        if (!p.touch) continue;
        // The click arrived where it was aimed: mouse coordinates are mapped back to the layout.
        const auto taps = run.Find("tap", {{"control", "Option" + std::to_string(p.option)}});
        ASSERT_EQ(taps.size(), 1u);
        const zq::Vec2 aim = controls.at("Option" + std::to_string(p.option)).Centre();
        // One window pixel covers two layout units, so a click rounded to a whole pixel can come
        // back up to 2 units away from its aim.
        EXPECT_NEAR(taps[0]["x"].get<double>(), aim.x, 2.5);
        EXPECT_NEAR(taps[0]["y"].get<double>(), aim.y, 2.5);
    }
}

TEST_F(WindowTest, TheGamePlaysOnWithoutASoundDevice) {
    // Given on the command line, this driver name replaces the dummy one for this run only.
    WindowRun run(std::string(kToOptions), 0.2, PlayedLevel(), "SDL_AUDIODRIVER=no-such-driver");
    ASSERT_EQ(run.status, 0) << run.Errors();
    EXPECT_TRUE(run.shot.error.empty()) << run.shot.error;
    // The event records the request to play, which is expected even when nothing can sound.
    EXPECT_FALSE(run.Find("sound", {{"op", "play"}}).empty()) << "the music was not asked for";
}

TEST_F(WindowTest, ClearErrorsForWhatTheWindowCannotDo) {
    zqtest::TempDir dir;
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    // The screenshot path of the second case lies in directories that do not exist in the fresh
    // temporary one, so writing it has to fail. The other two combine options that are refused
    // with status 2, and the message must name the option they lack.
    for (const Case& c :
         {Case{"--monkey 3", 2, "--headless"},
          Case{"--screenshot " + (dir.Path() / "no" / "such" / "dir" / "x.png").string() + " --seconds 0", 1,
               "cannot write the screenshot"},
          Case{"--screenshot " + (dir.Path() / "x.png").string() + " --autoplay right", 2, "--script"}}) {
        SCOPED_TRACE(c.args);
        // Each run's `2>` empties the file first, so a case reads only its own message.
        const std::string err = (dir.Path() / "stderr").string();
        const int rc = std::system((std::string(ZQ_ZAVO_BINARY) + " " + c.args + " --data-dir " +
                                    (dir.Path() / "d").string() + " 2>" + err + " >/dev/null")
                                       .c_str());
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, c.status);
        EXPECT_NE(zqtest::ReadFile(err).find(c.says), std::string::npos) << zqtest::ReadFile(err);
    }
}

}  // namespace
