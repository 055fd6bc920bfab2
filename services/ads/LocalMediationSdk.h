#pragma once

#include <map>
#include <optional>
#include <string>

#include "services/ads/LocalAdNetwork.h"
#include "services/ads/MediationSdk.h"
#include "services/ads/ServedAd.h"

namespace services {

/// The mediation SDK served by the local ad network; one per engine (an engine service).
/// Its start takes the network's initSeconds; a key of the wrong form lets it start but
/// every load then fails with InvalidSdkKey. One ad is kept per unit: a load while one is
/// loading or loaded does nothing, and showing uses it up. A banner is hidden until
/// ShowBanner; a ShowBanner or HideBanner before CreateBanner is remembered for it.
class LocalMediationSdk final : public MediationSdk {
public:
    LocalMediationSdk();
    ~LocalMediationSdk() override;

    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }

    void LoadInterstitial(const std::string& unit) override;
    bool IsInterstitialReady(const std::string& unit) const override;
    void ShowInterstitial(const std::string& unit) override;

    void LoadRewardedAd(const std::string& unit) override;
    bool IsRewardedAdReady(const std::string& unit) const override;
    void ShowRewardedAd(const std::string& unit) override;

    void CreateBanner(const std::string& unit, BannerPosition position) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;
    engine::Rect BannerScreenRect(const std::string& unit) const override;

    /// Whether the banner of `unit` is asked to be shown (it is on screen once loaded).
    bool IsBannerShown(const std::string& unit) const;
    LocalAdNetwork& network() { return *network_; }

private:
    struct Slot {
        bool loading = false;
        LocalAdNetwork::TimerId request = 0;
        std::optional<ServedAd> ad;
    };
    struct BannerSlot {
        bool created = false;
        bool wanted = false;
        bool loading = false;
        LocalAdNetwork::TimerId request = 0;
        LocalAdNetwork::BannerId banner = 0;
        ServedAd ad;
    };

    void Load(AdFormat format, const std::string& unit);
    bool IsReady(const std::string& unit) const;
    void Show(AdFormat format, const std::string& unit);
    void LoadBanner(const std::string& unit);
    AdInfo Info(const ServedAd& ad, bool withRevenue) const;
    void RaiseLoadFailed(AdFormat format, const std::string& unit, const AdError& error);

    LocalAdNetwork* network_;
    std::string sdkKey_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::map<std::string, Slot, std::less<>> slots_;
    std::map<std::string, BannerSlot, std::less<>> banners_;
};

}  // namespace services
