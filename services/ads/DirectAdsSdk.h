#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/AdTypes.h"
#include "services/ads/DirectAdTypes.h"
#include "services/ads/DirectAppOpenAd.h"
#include "services/ads/DirectBannerView.h"
#include "services/ads/DirectInterstitialAd.h"
#include "services/ads/DirectRewardedAd.h"

namespace services {

/// The direct ad network's SDK as the game uses it: a start, ad objects per format and a
/// way back to the main thread. The local network serves it here (LocalDirectAdsSdk); a
/// phone build binds the vendor's SDK behind the same calls.
class DirectAdsSdk {
public:
    virtual ~DirectAdsSdk() = default;

    /// Starts the SDK; `done` runs when it is ready.
    virtual void Initialize(std::function<void(const DirectInitializationStatus&)> done) = 0;
    /// Runs `action` on the main thread at the start of the next frame. Any thread may call it.
    virtual void ExecuteInUpdate(std::function<void()> action) = 0;

    virtual std::shared_ptr<DirectInterstitialAd> CreateInterstitialAd(const std::string& unit) = 0;
    virtual std::shared_ptr<DirectRewardedAd> CreateRewardedAd(const std::string& unit) = 0;
    /// Either the ad or the error is given.
    using AppOpenLoaded =
        std::function<void(std::shared_ptr<DirectAppOpenAd> ad, std::optional<AdError> error)>;
    virtual void LoadAppOpenAd(const std::string& unit, DirectScreenOrientation orientation,
                               const DirectAdRequest& request, AppOpenLoaded done) = 0;
    virtual std::shared_ptr<DirectBannerView> CreateBannerView(const std::string& unit,
                                                               DirectAdSize size,
                                                               DirectAdPosition position) = 0;

    /// The SDK the game talks to: the one bound by Bind, else the current engine's local
    /// SDK. Null without either.
    static DirectAdsSdk* Current();
    /// Binds a platform's SDK (not owned); null returns to the local one.
    static void Bind(DirectAdsSdk* sdk);
};

}  // namespace services
