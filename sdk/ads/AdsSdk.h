#pragma once
// Stand-in for the ad mediation SDK: interstitials, rewarded videos and a banner.
//
// It behaves as a mediation SDK does on a phone. Once initialised with the rewarded-video unit it
// loads rewarded videos by itself, and again after each one has been shown (and, after a failed
// load, on its own retry delay); interstitials and the banner load only when asked. A load takes
// "ads.latency" seconds and fills with the chance "ads.fill". Nothing is ever reported from inside
// a call: every outcome is an event delivered from TickDevice, on the main thread.
//
// The SDK runs on the device clock, not on game time: while a full-screen advert shows, the app is
// paused behind it (IsShowingFullScreen; the app skips its game step), yet the advert plays on and
// ends. Covering and uncovering the app is announced through ApplicationPaused(), the operating
// system's notice to the app; the app hands the flag back through SetApplicationPaused.
//
//   interstitial:  show → opened, show_succeeded … ("ads.interstitial_seconds") … closed
//   rewarded:      show → opened, started … ("ads.video_seconds") … ended, rewarded …
//                  ("ads.end_card_seconds") … closed
//
// "ads.reward" false drops the rewarded event, "ads.reward_after_close" moves it after closed,
// "ads.early_close" closes the video after "ads.early_close_seconds" with neither ended nor
// rewarded, "ads.show_fails" makes every show fail. Values are read when they are used, so a
// headless script's `service ads.fill 0` acts from that moment. Every request and event is traced
// as "ad" {format, op}.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace sdk {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* ToString(AdFormat format);  // "interstitial", "rewarded", "banner"

// Reported with every failure.
struct AdError {
    int code = 0;
    std::string description;
};
// Error codes of the stand-in.
namespace AdErrorCode {
inline constexpr int NoFill = 1001;
inline constexpr int NotReady = 1002;
inline constexpr int ShowFailed = 1003;
inline constexpr int AlreadyShowing = 1004;
}  // namespace AdErrorCode

// What a rewarded video pays, as the SDK's placement describes it.
struct AdPlacement {
    std::string rewardName;
    int rewardAmount = 0;
};

enum class BannerSize { Standard };
enum class BannerPosition { Bottom, Top };

// One SDK event with its subscribers, called in subscription order. A subscriber bound to an
// owner is skipped, and dropped, once the owner has been destroyed.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    void Subscribe(const zq::Tracked* owner, Handler handler) {
        m_Handlers.push_back({owner ? owner->Handle() : zq::HandleId{}, owner != nullptr, std::move(handler)});
    }
    void Subscribe(Handler handler) { Subscribe(nullptr, std::move(handler)); }
    size_t SubscriberCount() const { return m_Handlers.size(); }

    void Emit(const Args&... args) {
        std::erase_if(m_Handlers, [](const Entry& e) { return e.bound && !zq::HandleTable::Get().Resolve(e.owner); });
        // A handler may subscribe more; those hear the next event.
        const auto handlers = m_Handlers;
        for (const auto& e : handlers)
            if (!e.bound || zq::HandleTable::Get().Resolve(e.owner)) e.fn(args...);
    }
    void Clear() { m_Handlers.clear(); }

private:
    struct Entry {
        zq::HandleId owner;
        bool bound = false;
        Handler fn;
    };
    std::vector<Entry> m_Handlers;
};

struct AdsSdkEvents {
    AdEvent<> InterstitialReady;
    AdEvent<AdError> InterstitialLoadFailed;
    AdEvent<> InterstitialShowSucceeded;
    AdEvent<AdError> InterstitialShowFailed;
    AdEvent<> InterstitialClicked;
    AdEvent<> InterstitialOpened;
    AdEvent<> InterstitialClosed;
    AdEvent<> RewardedOpened;
    AdEvent<> RewardedClosed;
    AdEvent<> RewardedStarted;
    AdEvent<> RewardedEnded;
    AdEvent<AdPlacement> RewardedRewarded;
    AdEvent<AdError> RewardedShowFailed;
    AdEvent<AdPlacement> RewardedClicked;
    AdEvent<> BannerLoaded;
    AdEvent<AdError> BannerLoadFailed;
    AdEvent<> BannerClicked;
    AdEvent<> BannerScreenPresented;
    AdEvent<> BannerScreenDismissed;
    AdEvent<> BannerLeftApplication;

    void Clear();
};

// The stand-in device's unique identifier, stable for a seed.
std::string DeviceIdentifier();

class AdsSdk {
public:
    static AdsSdk& Get();

    // Start-up.
    void SetDeviceRewardCallbacks(bool enabled);
    std::string AdvertisingId() const;
    void ValidateIntegration() const;  // writes its findings to the log
    std::string EngineVersion() const;
    void SetUserId(const std::string& userId);
    // May be called again; units add up. Loads asked for before the first initialisation start now.
    void Init(const std::string& appKey, const std::vector<AdFormat>& units);
    void TrackNetworkState(bool enabled);
    bool IsInitialised() const { return m_Initialised; }
    const std::string& AppKey() const { return m_AppKey; }
    const std::string& UserId() const { return m_UserId; }

    // Interstitials: loaded only when asked.
    void LoadInterstitial();
    void ShowInterstitial();
    bool IsInterstitialReady() const;

    // Rewarded videos: loaded by the SDK itself.
    void ShowRewardedVideo();
    bool IsRewardedVideoAvailable() const;

    // The banner.
    void LoadBanner(BannerSize size, BannerPosition position);
    void DisplayBanner();
    bool IsBannerLoaded() const;
    bool IsBannerDisplayed() const { return m_BannerDisplayed; }

    // The app tells the SDK it was paused or resumed.
    void SetApplicationPaused(bool paused);
    bool IsApplicationPaused() const { return m_AppPaused; }

    AdsSdkEvents& Events() { return m_Events; }

    // ---- the device side ----
    // One device frame: the SDK's clock moves on, loads complete, adverts end, events are delivered.
    void TickDevice(double deviceSeconds);
    // True while a full-screen advert covers the app; the app does not step its game meanwhile.
    bool IsShowingFullScreen() const { return m_FullScreen; }
    double DeviceClock() const { return m_Clock; }
    // The operating system's notice that the app went behind a full-screen advert (true) or came
    // back (false).
    AdEvent<bool>& ApplicationPaused() { return m_ApplicationPaused; }
    // A player's tap on the displayed banner.
    void TapBanner();

    // Forgets everything: initialisation, adverts, subscribers, pending work and the clock.
    void Reset();

private:
    // Waiting: asked for before its unit was initialised; starts loading at initialisation.
    enum class LoadState { None, Waiting, Loading, Ready };

    LoadState& StateOf(AdFormat f) { return m_State[static_cast<int>(f)]; }
    LoadState StateOf(AdFormat f) const { return m_State[static_cast<int>(f)]; }
    bool HasUnit(AdFormat f) const;
    void RequestLoad(AdFormat format, bool bySdk);
    void StartLoad(AdFormat format);
    void FinishLoad(AdFormat format);
    bool RefuseShow(AdFormat format);
    void OpenFullScreen(AdFormat format);
    void CloseFullScreen(AdFormat format, bool rewardAfterClose);
    void Reward();
    void At(double delay, std::function<void()> fn);

    AdsSdkEvents m_Events;
    AdEvent<bool> m_ApplicationPaused;

    bool m_Initialised = false;
    bool m_DeviceRewardCallbacks = false;
    bool m_TrackNetwork = false;
    bool m_AppPaused = false;
    bool m_FullScreen = false;
    bool m_BannerDisplayed = false;
    bool m_ShowPending = false;  // from a show until its advert closes or the show fails
    AdFormat m_LastFullScreen = AdFormat::Interstitial;
    std::string m_AppKey;
    std::string m_UserId;
    std::vector<AdFormat> m_Units;
    LoadState m_State[3] = {LoadState::None, LoadState::None, LoadState::None};

    double m_Clock = 0;
    uint64_t m_Sequence = 0;  // keeps work due at the same moment in the order it was scheduled
    std::map<std::pair<double, uint64_t>, std::function<void()>> m_Due;
};

}  // namespace sdk
