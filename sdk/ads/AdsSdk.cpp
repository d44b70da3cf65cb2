/*
 * Moves each advert format through a small load state and queues everything that happens later as
 * closures in m_Due, keyed by due time on m_Clock. A load runs from RequestLoad through StartLoad
 * to FinishLoad. A full-screen show passes RefuseShow and then queues OpenFullScreen and
 * CloseFullScreen, and a closed rewarded video asks for the next load. Interstitials and rewarded
 * videos share m_ShowPending, so one blocks the other; the banner takes no part in it.
 */
#include "sdk/ads/AdsSdk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "sdk/core/ServiceConfig.h"

namespace sdk {

namespace {

// Seconds from the configuration; a negative or non-numeric value reads as 0.
double Seconds(const char* key, double defaultValue) {
    const double v = ServiceConfig::Get().Number(key, defaultValue);
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

bool Flag(const char* key, bool defaultValue) { return ServiceConfig::Get().Flag(key, defaultValue); }

void TraceAd(AdFormat format, const char* op, const zq::Json& extra = zq::Json::object()) {
    zq::Json fields = {{"format", ToString(format)}, {"op", op}};
    for (auto it = extra.begin(); it != extra.end(); ++it) fields[it.key()] = it.value();
    zq::Trace::Emit("ad", std::move(fields));
}

// Identifiers derived from the seed without drawing from the shared random source, so that asking
// for them never shifts the fill draws of a run.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::string IdentifierFor(uint64_t salt) {
    const uint64_t a = Mix(ServiceConfig::Get().SeedValue() ^ salt);
    const uint64_t b = Mix(a);
    char text[40];
    // Prints the 8-4-4-4-12 shape of a version 4 UUID: 36 characters and the terminator, which fit
    // in 40. The literal 4 and 8 are the version and variant digits, so those two groups take only
    // 12 bits each.
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-8%03x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xfff),
                  static_cast<unsigned>((b >> 48) & 0xfff), static_cast<unsigned long long>(b & 0xffffffffffffull));
    return text;
}

}  // namespace

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    return "unknown";
}

void AdsSdkEvents::Clear() {
    InterstitialReady.Clear();
    InterstitialLoadFailed.Clear();
    InterstitialShowSucceeded.Clear();
    InterstitialShowFailed.Clear();
    InterstitialClicked.Clear();
    InterstitialOpened.Clear();
    InterstitialClosed.Clear();
    RewardedOpened.Clear();
    RewardedClosed.Clear();
    RewardedStarted.Clear();
    RewardedEnded.Clear();
    RewardedRewarded.Clear();
    RewardedShowFailed.Clear();
    RewardedClicked.Clear();
    BannerLoaded.Clear();
    BannerLoadFailed.Clear();
    BannerClicked.Clear();
    BannerScreenPresented.Clear();
    BannerScreenDismissed.Clear();
    BannerLeftApplication.Clear();
}

std::string DeviceIdentifier() { return IdentifierFor(0x6465766963650000ull); }

AdsSdk& AdsSdk::Get() {
    static AdsSdk sdk;
    return sdk;
}

// ---- start-up ----------------------------------------------------------------------------------

void AdsSdk::SetDeviceRewardCallbacks(bool enabled) { m_DeviceRewardCallbacks = enabled; }

std::string AdsSdk::AdvertisingId() const { return IdentifierFor(0x6164766572740000ull); }

void AdsSdk::ValidateIntegration() const {
    zq::Log::Info("Ads SDK integration check: interstitial, rewarded video and banner adapters present");
    zq::Log::Info(std::string("Ads SDK integration check: device-side reward callbacks ") +
                  (m_DeviceRewardCallbacks ? "on" : "off"));
}

std::string AdsSdk::EngineVersion() const { return "zq-engine 1.0"; }

void AdsSdk::SetUserId(const std::string& userId) { m_UserId = userId; }

bool AdsSdk::HasUnit(AdFormat f) const { return std::find(m_Units.begin(), m_Units.end(), f) != m_Units.end(); }

void AdsSdk::Init(const std::string& appKey, const std::vector<AdFormat>& units) {
    zq::Json names = zq::Json::array();
    for (AdFormat u : units) names.push_back(ToString(u));
    // Refused before any state changes, so loads marked Waiting stay so and a later call with a
    // key still starts them.
    if (appKey.empty()) {
        // A real SDK refuses to start without the app's key; so does this one, loudly.
        zq::Log::Error("Ads SDK: initialisation refused: the application key is empty");
        zq::Trace::Emit("ad.init", {{"ok", false}, {"units", names}});
        return;
    }
    m_Initialised = true;
    m_AppKey = appKey;
    for (AdFormat u : units)
        if (!HasUnit(u)) m_Units.push_back(u);
    zq::Trace::Emit("ad.init", {{"ok", true}, {"app_key", appKey}, {"units", names}});

    for (AdFormat f : {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner})
        if (StateOf(f) == LoadState::Waiting && HasUnit(f)) StartLoad(f);
    // On a repeated Init the video may already be loading or ready; RequestLoad then does nothing,
    // so a second load is not started beside the first.
    if (HasUnit(AdFormat::Rewarded)) RequestLoad(AdFormat::Rewarded, true);
}

void AdsSdk::TrackNetworkState(bool enabled) { m_TrackNetwork = enabled; }

// ---- loading ------------------------------------------------------------------------------------

void AdsSdk::RequestLoad(AdFormat format, bool bySdk) {
    const LoadState state = StateOf(format);
    if (state != LoadState::None) {
        // Already on its way or there: a real SDK ignores the request. The SDK's own top-ups are
        // not requests, so they leave no trace.
        if (!bySdk) {
            const char* why = state == LoadState::Ready ? "ready" : state == LoadState::Loading ? "loading" : "waiting";
            TraceAd(format, "load", {{"skipped", why}});
        }
        return;
    }
    if (!m_Initialised || !HasUnit(format)) {
        StateOf(format) = LoadState::Waiting;
        TraceAd(format, "load", {{"waiting", "init"}});
        return;
    }
    StartLoad(format);
}

// Checks nothing itself: callers make sure the SDK is initialised, has the unit and is not already
// loading this format. The latency is fixed here, so a later change of the setting does not move
// this load.
void AdsSdk::StartLoad(AdFormat format) {
    StateOf(format) = LoadState::Loading;
    if (format == AdFormat::Rewarded) TraceAd(format, "load", {{"auto", true}});
    else TraceAd(format, "load");
    At(Seconds("ads.latency", 1.0), [this, format] { FinishLoad(format); });
}

void AdsSdk::FinishLoad(AdFormat format) {
    if (StateOf(format) != LoadState::Loading) return;
    // Drawn when the load completes, so a fill changed while loading already counts.
    if (ServiceConfig::Get().Chance(ServiceConfig::Get().Number("ads.fill", 1.0))) {
        StateOf(format) = LoadState::Ready;
        TraceAd(format, "loaded");
        if (format == AdFormat::Interstitial) m_Events.InterstitialReady.Emit();
        else if (format == AdFormat::Banner) m_Events.BannerLoaded.Emit();
        return;
    }
    // Back to None before the event, so a handler that asks for another load starts one instead of
    // being skipped as "loading".
    StateOf(format) = LoadState::None;
    const AdError error{AdErrorCode::NoFill, "no fill"};
    TraceAd(format, "load_failed", {{"code", error.code}, {"reason", error.description}});
    // A rewarded video has no load event of either kind; callers learn of it through
    // IsRewardedVideoAvailable. With the defaults, a load failing at clock 1 is tried again at 31
    // and completes at 32.
    if (format == AdFormat::Interstitial) m_Events.InterstitialLoadFailed.Emit(error);
    else if (format == AdFormat::Banner) m_Events.BannerLoadFailed.Emit(error);
    else At(Seconds("ads.retry_seconds", 30.0), [this] { RequestLoad(AdFormat::Rewarded, true); });
}

void AdsSdk::LoadInterstitial() { RequestLoad(AdFormat::Interstitial, false); }

bool AdsSdk::IsInterstitialReady() const { return StateOf(AdFormat::Interstitial) == LoadState::Ready; }

bool AdsSdk::IsRewardedVideoAvailable() const { return StateOf(AdFormat::Rewarded) == LoadState::Ready; }

void AdsSdk::LoadBanner(BannerSize, BannerPosition) { RequestLoad(AdFormat::Banner, false); }

bool AdsSdk::IsBannerLoaded() const { return StateOf(AdFormat::Banner) == LoadState::Ready; }

// ---- showing ------------------------------------------------------------------------------------

// Failure is reported, as everything, from the next device tick. A show that fails consumes nothing.
bool AdsSdk::RefuseShow(AdFormat format) {
    AdError error;
    // The order decides the code reported: an accepted show has already set its format back to
    // None, so testing readiness first would answer a second tap with NotReady (1002) instead of
    // AlreadyShowing (1004).
    if (m_ShowPending) error = {AdErrorCode::AlreadyShowing, "another advert is showing"};
    else if (StateOf(format) != LoadState::Ready) error = {AdErrorCode::NotReady, "no advert ready"};
    else if (Flag("ads.show_fails", false)) error = {AdErrorCode::ShowFailed, "show failed"};
    else return false;
    At(0, [this, format, error] {
        TraceAd(format, "show_failed", {{"code", error.code}, {"reason", error.description}});
        if (format == AdFormat::Interstitial) m_Events.InterstitialShowFailed.Emit(error);
        else m_Events.RewardedShowFailed.Emit(error);
    });
    return true;
}

void AdsSdk::ShowInterstitial() {
    TraceAd(AdFormat::Interstitial, "show");
    if (RefuseShow(AdFormat::Interstitial)) return;
    // The advert is used up at the call, not at the close, so the next one can be requested while
    // this one plays. m_ShowPending refuses other shows from now on, before the opening sets
    // m_FullScreen.
    StateOf(AdFormat::Interstitial) = LoadState::None;
    m_ShowPending = true;
    m_LastFullScreen = AdFormat::Interstitial;
    At(0, [this] {
        OpenFullScreen(AdFormat::Interstitial);
        TraceAd(AdFormat::Interstitial, "show_succeeded");
        m_Events.InterstitialShowSucceeded.Emit();
    });
    // Timed from the show call, not from the opening. Shown at clock 10, the opening is due at 10
    // and the close at 15; with a length of 0 both are due at 10 and still run in this order.
    At(Seconds("ads.interstitial_seconds", 5.0), [this] { CloseFullScreen(AdFormat::Interstitial, false); });
}

void AdsSdk::ShowRewardedVideo() {
    TraceAd(AdFormat::Rewarded, "show");
    if (RefuseShow(AdFormat::Rewarded)) return;
    StateOf(AdFormat::Rewarded) = LoadState::None;
    m_ShowPending = true;
    m_LastFullScreen = AdFormat::Rewarded;
    At(0, [this] {
        OpenFullScreen(AdFormat::Rewarded);
        TraceAd(AdFormat::Rewarded, "started");
        m_Events.RewardedStarted.Emit();
    });
    // The way this video goes is fixed when it starts.
    const double length = Seconds("ads.video_seconds", 15.0);
    if (Flag("ads.early_close", false)) {
        // The cap keeps an early close from outlasting the video: 3 and 15 give 3, while a 2
        // second video closes at 2.
        At(std::min(Seconds("ads.early_close_seconds", 3.0), length),
           [this] { CloseFullScreen(AdFormat::Rewarded, false); });
        return;
    }
    const bool reward = Flag("ads.reward", true);
    // True only together with `reward`, so the reward is paid at most once, either when the video
    // ends or in CloseFullScreen.
    const bool afterClose = reward && Flag("ads.reward_after_close", false);
    At(length, [this, reward, afterClose] {
        TraceAd(AdFormat::Rewarded, "ended");
        m_Events.RewardedEnded.Emit();
        if (reward && !afterClose) Reward();
    });
    // Shown at clock 20 with the defaults, the video ends at 35 and closes at 36. An end card of 0
    // seconds makes both due together, and the close, scheduled later, still comes second.
    At(length + Seconds("ads.end_card_seconds", 1.0),
       [this, afterClose] { CloseFullScreen(AdFormat::Rewarded, afterClose); });
}

void AdsSdk::Reward() {
    const AdPlacement placement{ServiceConfig::Get().Text("ads.reward_name", "reward"),
                                static_cast<int>(ServiceConfig::Get().Number("ads.reward_amount", 1))};
    TraceAd(AdFormat::Rewarded, "rewarded", {{"reward", placement.rewardName}, {"amount", placement.rewardAmount}});
    m_Events.RewardedRewarded.Emit(placement);
}

// The advert covers the app: the app hears it is paused before the advert's own events arrive.
void AdsSdk::OpenFullScreen(AdFormat format) {
    m_FullScreen = true;
    m_ApplicationPaused.Emit(true);
    TraceAd(format, "opened");
    if (format == AdFormat::Interstitial) m_Events.InterstitialOpened.Emit();
    else m_Events.RewardedOpened.Emit();
}

// The app is back in front before it hears that the advert closed, so the game steps again in the
// device frame that delivers the close.
void AdsSdk::CloseFullScreen(AdFormat format, bool rewardAfterClose) {
    // Both flags drop before any event goes out, so a handler of the close can start another show
    // without being refused as AlreadyShowing.
    m_FullScreen = false;
    m_ShowPending = false;
    m_ApplicationPaused.Emit(false);
    TraceAd(format, "closed");
    if (format == AdFormat::Interstitial) {
        m_Events.InterstitialClosed.Emit();
        return;
    }
    m_Events.RewardedClosed.Emit();
    if (rewardAfterClose) Reward();
    // Requested after the handlers have run. If one of them called Reset, the unit list is empty
    // and this check keeps a new Waiting mark out of the cleared state.
    if (HasUnit(AdFormat::Rewarded)) RequestLoad(AdFormat::Rewarded, true);
}

void AdsSdk::DisplayBanner() {
    TraceAd(AdFormat::Banner, "show");
    m_BannerDisplayed = true;
}

void AdsSdk::TapBanner() {
    if (!m_BannerDisplayed || !IsBannerLoaded()) return;
    At(0, [this] {
        TraceAd(AdFormat::Banner, "clicked");
        m_Events.BannerClicked.Emit();
    });
}

void AdsSdk::SetApplicationPaused(bool paused) {
    m_AppPaused = paused;
    TraceAd(m_LastFullScreen, paused ? "pause" : "resume");
}

// ---- the device clock ---------------------------------------------------------------------------

void AdsSdk::At(double delay, std::function<void()> fn) {
    // The sequence number makes each key unique, so emplace does not drop work that shares a due
    // time. A negative delay counts as 0.
    m_Due.emplace(std::make_pair(m_Clock + std::max(0.0, delay), m_Sequence++), std::move(fn));
}

void AdsSdk::TickDevice(double deviceSeconds) {
    // A zero, negative or non-finite step leaves the clock alone but still runs what is due.
    // Follow-ups are timed from the new clock, not from when the work was due: work due at 5 that
    // runs in a tick reaching 6 puts a 1 second follow-up at 7.
    if (std::isfinite(deviceSeconds) && deviceSeconds > 0) m_Clock += deviceSeconds;
    // Work falling due while this runs (an event's zero-delay follow-up) runs in this same tick.
    while (!m_Due.empty()) {
        auto it = m_Due.begin();
        // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1, and a
        // load due at 1 would otherwise wait one more frame.
        if (it->first.first > m_Clock + 1e-9) break;
        // Taken out of the map before it runs, because the work may call Reset, which would
        // otherwise destroy the function while it is executing.
        auto fn = std::move(it->second);
        m_Due.erase(it);
        fn();
    }
}

// Queued work has to go with the flags: a closure left over would open or close an advert in the
// new state.
void AdsSdk::Reset() {
    m_Events.Clear();
    m_ApplicationPaused.Clear();
    m_Initialised = m_DeviceRewardCallbacks = m_TrackNetwork = m_AppPaused = false;
    m_FullScreen = m_BannerDisplayed = m_ShowPending = false;
    m_LastFullScreen = AdFormat::Interstitial;
    m_AppKey.clear();
    m_UserId.clear();
    m_Units.clear();
    for (auto& s : m_State) s = LoadState::None;
    m_Clock = 0;
    m_Sequence = 0;
    m_Due.clear();
}

}  // namespace sdk
