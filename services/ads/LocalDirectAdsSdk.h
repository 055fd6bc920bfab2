#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "services/ads/DirectAdsSdk.h"
#include "services/ads/LocalAdNetwork.h"

namespace services {

/// The direct ad network's SDK served by the local ad network; one per engine (an engine
/// service). Loads made before Initialize has finished fail with NotInitialized. Its events
/// come on the main thread, so handlers that re-post their work simply run it a frame later.
class LocalDirectAdsSdk final : public DirectAdsSdk {
public:
    LocalDirectAdsSdk();
    ~LocalDirectAdsSdk() override;

    void Initialize(std::function<void(const DirectInitializationStatus&)> done) override;
    void ExecuteInUpdate(std::function<void()> action) override;

    std::shared_ptr<DirectInterstitialAd> CreateInterstitialAd(const std::string& unit) override;
    std::shared_ptr<DirectRewardedAd> CreateRewardedAd(const std::string& unit) override;
    void LoadAppOpenAd(const std::string& unit, DirectScreenOrientation orientation,
                       const DirectAdRequest& request, AppOpenLoaded done) override;
    std::shared_ptr<DirectBannerView> CreateBannerView(const std::string& unit, DirectAdSize size,
                                                       DirectAdPosition position) override;

    bool initialized() const { return shared_->initialized; }

    /// What the ad objects share with the SDK; the network is gone once the SDK is, so an ad
    /// object kept past its engine does nothing instead of touching freed memory.
    struct Shared {
        LocalAdNetwork* network = nullptr;
        bool initialized = false;
    };

private:
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<engine::MainThreadQueue> mainThread_;
    bool initializing_ = false;
    std::vector<std::function<void(const DirectInitializationStatus&)>> waiting_;
};

}  // namespace services
