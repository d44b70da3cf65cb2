/*
 * Runs the game's main scene for the interface tests, one device frame at a time, with a scripted
 * fixture level in place of the stored selection. The constructor sets up the services, the engine
 * and the level, and Boot must follow before a test asks for the panel. Touches go in through the
 * input queue, and outcomes come back as events in the trace. Tap and Until share `mark`, the
 * trace index where the next search begins, so the order of calls decides which events a wait can
 * still find.
 */
#include "tests/game/ui/UiWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiSystem.h"
#include "game/common/Yielders.h"
#include "game/core/Keys.h"
#include "game/core/Situation.h"
#include "sdk/ads/AdsSdk.h"
#include "sdk/cloud/CloudSdk.h"
#include "sdk/core/ServiceConfig.h"

namespace uigame {

namespace {

// Option 1 is right, option 2 wrong, the optional third right; each plays the scripts' pattern.
class UiTestSituation : public game::Situation {
public:
    zq::SpriteName m_OptionSprite3;

    void StartGame() override {
        Situation::StartGame();
        if (m_OptionSprite3.empty()) return;
        if (game::PanelIngame* panel = game::IngameManager::Instance()->m_PanelIngame.Get())
            panel->ActiveOption3(m_OptionSprite3, zq::Callback::Member(this, &UiTestSituation::DoOption3));
    }
    void DoOption1() override { StartRoutine(coRight(1)); }
    void DoOption2() override { StartRoutine(coWrong(2)); }
    void DoOption3() override { StartRoutine(coRight(3)); }

    // `opt` is taken by value, so the coroutine keeps its own copy across the waits. The second
    // wait leaves the result on screen before the level moves on.
    zq::Routine coRight(int opt) {
        co_await game::Yielders::Get(1);
        PassSituation();
        ShowResult(opt, true);
        co_await game::Yielders::Get(1);
        m_Level->MoveToNextSituation();
    }
    zq::Routine coWrong(int opt) {
        co_await game::Yielders::Get(1);
        ShowResult(opt, false);
    }

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_OptionSprite3", &UiTestSituation::m_OptionSprite3);
    }
};
ZQ_REGISTER_BEHAVIOUR(UiTestSituation);

class UiTestLevel : public game::Level {
public:
    // With three situations, a current ID of 2 still sets one up and 3 wins. The early return
    // matters: past the end there is no current situation to initialise.
    void ExecuteMoveSituation() override {
        if (m_CurrentSitID >= SituationCount()) {
            Win();
            return;
        }
        GetCurrentSituation()->InitSituation();
        MoveHeroToCurrentSituation(6);
    }
};
ZQ_REGISTER_BEHAVIOUR(UiTestLevel);

std::unique_ptr<zq::Template> ParseFixture(const std::string& name, const zq::Json& json) {
    std::vector<zq::AssetError> errors;
    auto tpl = zq::Template::Parse(json, name, errors);
    if (!tpl) throw std::runtime_error(errors.empty() ? name : errors.front().ToString());
    return tpl;
}

zq::Json ReadFixture(const std::string& name) {
    return zq::Json::parse(zqtest::ReadFile(std::string(ZQ_TEST_FIXTURES) + "/ui-game/" + name));
}

}  // namespace

UiWorld::UiWorld(const zq::Json& services) {
    sdk::AdsSdk::Get().Reset();
    zq::Json config = {
        {"ads", {{"latency", 0.5}, {"video_seconds", 2}, {"end_card_seconds", 0.5}, {"interstitial_seconds", 1}}}};
    // A JSON merge patch: a test that passes only an ads latency of 2 changes that one value and
    // keeps video_seconds and the other defaults.
    config.merge_patch(services);
    sdk::ServiceConfig::Get().LoadJson(config);
    sdk::ServiceConfig::Get().Seed(1);
    zq::EngineConfig engineConfig;
    engineConfig.assetsDir = ZQ_ASSETS_DIR;
    engineConfig.dataDir = data.Path();
    engineConfig.platform = "android";
    engine = std::make_unique<zq::Engine>(engineConfig);
    trace.Attach(engine->GetTrace());
    level = ParseFixture("Levels/Level_UiTest.json", ReadFixture("Levels/Level_UiTest.json"));
    game::IngameManager::OverrideLevelTemplate(level.get());
}

UiWorld::~UiWorld() {
    // Members are destroyed in reverse order of declaration, which would end `trace` and `level`
    // before the engine. Resetting it here makes it go first, while both still exist.
    engine.reset();
    game::IngameManager::OverrideLevelTemplate(static_cast<const zq::Template*>(nullptr));
    sdk::AdsSdk::Get().Reset();
}

void UiWorld::Boot(int passed, std::optional<int> selected) {
    Settings().SetInt(game::Keys::key_level, passed);
    const zq::Json services = ReadFixture("Ads.json");
    std::vector<std::unique_ptr<zq::Template>> roots;
    for (const zq::Json& object : services["objects"]) {
        roots.push_back(ParseFixture("Ads.json", object));
        roots.back()->Copy({});
    }
    if (!engine->LoadScene("MainScene", zq::SceneLoadMode::Additive))
        throw std::runtime_error("the main scene did not load");
    // A stored selection that the controller's own start did not write (it always writes one).
    if (selected) Settings().SetInt(game::Keys::key_select_level, *selected);
    DeviceFrame();
    if (!Panel()) throw std::runtime_error("the main scene has no in-game panel");
}

void UiWorld::DeviceFrame() {
    sdk::AdsSdk::Get().TickDevice(kFrame);
    sdk::CloudSdk::Get().TickDevice(kFrame);
    // Checked after the ticks, so an advert that closes in this frame lets the game step in the
    // same frame, and one that opens holds it back at once.
    if (!sdk::AdsSdk::Get().IsShowingFullScreen()) engine->Step(static_cast<float>(kFrame));
}

void UiWorld::Run(double deviceSeconds) {
    // Rounds to the nearest frame: 0.1 s is 6 frames, even if the division comes out just under 6.
    const int n = static_cast<int>(deviceSeconds / kFrame + 0.5);
    for (int i = 0; i < n; ++i) DeviceFrame();
}

double UiWorld::Until(const std::string& event, const zq::Json& match, double within) {
    for (double waited = 0;; waited += kFrame) {
        const auto& events = trace.Events();
        for (size_t i = mark; i < events.size(); ++i)
            if (zq::TraceRecorder::Matches(events[i], event, match)) {
                mark = i + 1;
                return events[i]["t"].get<double>();
            }
        // Events that did not match are given up too: a later wait for one of them will not find
        // it.
        mark = events.size();
        // Tested after the search, so the last frame's events still count, and a `within` of 0
        // searches without running a frame.
        if (waited >= within) break;
        DeviceFrame();
    }
    ADD_FAILURE() << "no " << event << " " << match.dump() << " within " << within << " s";
    return -1;
}

bool UiWorld::OnScreen(const std::string& control) {
    return engine->System<zq::UiSystem>().FindControl(control).has_value();
}

std::string UiWorld::Tap(const std::string& control) {
    const auto rect = engine->System<zq::UiSystem>().FindControl(control);
    // No frame runs in this case. The angle brackets keep the text from equalling a control's
    // name, so the caller's comparison fails and shows the reason.
    if (!rect) return "<" + control + " not on screen>";
    const size_t before = trace.Events().size();
    mark = before;
    engine->GetInput().QueueTouch(rect->Centre());
    DeviceFrame();
    for (size_t i = before; i < trace.Events().size(); ++i)
        if (trace.Events()[i].value("event", "") == "tap") return trace.Events()[i].value("control", "");
    return "<no tap>";
}

void UiWorld::StartAndReach(int situation) {
    // A player taps the prompt once they see it: after a rebuild, when the black has lifted.
    for (int frame = 0; frame < 120 && !OnScreen("TapToStart"); ++frame) DeviceFrame();
    EXPECT_EQ(Tap("TapToStart"), "TapToStart");
    for (int s = 1; s <= situation; ++s) {
        Until("options.shown", {{"situation", s}});
        if (s < situation) PassCurrent();
    }
}

void UiWorld::PassCurrent() {
    EXPECT_EQ(Tap("Option1"), "Option1");
    // Returns at the result, while coRight still has its second wait ahead, so a caller has to
    // wait separately for the next options.
    Until("result", {{"correct", true}});
}

void UiWorld::FailCurrent() {
    EXPECT_EQ(Tap("Option2"), "Option2");
    Until("result", {{"correct", false}});
}

}  // namespace uigame
