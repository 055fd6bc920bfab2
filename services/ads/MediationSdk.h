#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Rect.h"
#include "services/ads/AdTypes.h"

namespace services {

/// The mediation ad SDK as the game uses it: a key and a start, then interstitials,
/// rewarded ads and a banner addressed by ad unit id, each reporting through events. The
/// local network serves it here (LocalMediationSdk); a phone build binds the vendor's SDK
/// behind the same calls. Events are raised on the main thread.
class MediationSdk {
public:
    enum class BannerPosition { BottomCenter, TopCenter };

    struct SdkConfiguration {
        bool isSuccessfullyInitialized = false;
    };

    /// (ad unit id, ad info)
    using AdEvent = engine::Event<std::string, AdInfo>;
    /// (ad unit id, error)
    using LoadFailedEvent = engine::Event<std::string, AdError>;
    /// (ad unit id, error, ad info)
    using DisplayFailedEvent = engine::Event<std::string, AdError, AdInfo>;
    /// (ad unit id, reward, ad info)
    using RewardEvent = engine::Event<std::string, AdReward, AdInfo>;

    struct InterstitialEvents {
        AdEvent OnAdLoadedEvent;
        LoadFailedEvent OnAdLoadFailedEvent;
        DisplayFailedEvent OnAdDisplayFailedEvent;
        AdEvent OnAdHiddenEvent;
        AdEvent OnAdDisplayedEvent;
        AdEvent OnAdClickedEvent;
        /// Right after the display; the info carries the impression's revenue.
        AdEvent OnAdRevenuePaidEvent;
    };
    struct RewardedEvents {
        AdEvent OnAdLoadedEvent;
        LoadFailedEvent OnAdLoadFailedEvent;
        DisplayFailedEvent OnAdDisplayFailedEvent;
        AdEvent OnAdDisplayedEvent;
        AdEvent OnAdClickedEvent;
        AdEvent OnAdHiddenEvent;
        RewardEvent OnAdReceivedRewardEvent;
        AdEvent OnAdRevenuePaidEvent;
    };
    struct BannerEvents {
        AdEvent OnAdLoadedEvent;
        LoadFailedEvent OnAdLoadFailedEvent;
        AdEvent OnAdClickedEvent;
        /// When the banner is shown and at every refresh while it stays on screen.
        AdEvent OnAdRevenuePaidEvent;
    };

    engine::Event<SdkConfiguration> OnSdkInitializedEvent;
    InterstitialEvents Interstitial;
    RewardedEvents Rewarded;
    BannerEvents Banner;

    virtual ~MediationSdk() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    /// Starts the SDK; OnSdkInitializedEvent follows. Loads before that fail.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    /// Shows the loaded interstitial; without one, OnAdDisplayFailedEvent follows.
    virtual void ShowInterstitial(const std::string& unit) = 0;

    virtual void LoadRewardedAd(const std::string& unit) = 0;
    virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
    virtual void ShowRewardedAd(const std::string& unit) = 0;

    /// Makes and loads the banner of `unit`, hidden; the SDK retries failed banner loads
    /// itself.
    virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
    /// Where the banner of `unit` is on the screen, in pixels (origin bottom-left), so the
    /// game can keep its controls clear of it; empty while it is not on the screen, or when
    /// the SDK cannot tell.
    virtual engine::Rect BannerScreenRect(const std::string& unit) const {
        (void)unit;
        return {};
    }

    /// The SDK the game talks to: the one bound by Bind, else the current engine's local
    /// SDK. Null without either.
    static MediationSdk* Current();
    /// Binds a platform's SDK (not owned); null returns to the local one.
    static void Bind(MediationSdk* sdk);
};

}  // namespace services
