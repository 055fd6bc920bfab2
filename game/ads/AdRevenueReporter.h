#pragma once

#include <string>

#include "services/ads/AdTypes.h"

namespace game {

/// Reports each paid ad impression three ways: an analytics event, an attribution
/// ad-revenue record, and running totals in the preferences store. On top, small revenues
/// are summed until they reach the remote threshold (RemoteConfigControl::taichi_Threshold,
/// read at each impression), and then one "ad_revenue_with_threshold" event carries the
/// sum; the excess is not carried over. Both ad managers feed the same sum and total.
///
/// The stored values are single-precision floats, so each revenue is narrowed to float
/// before it is added. They use the preferences store, so these run on the main thread
/// (where both local SDKs raise their paid events).
class AdRevenueReporter {
public:
    /// Preference keys, US dollars.
    static constexpr const char* kThresholdCacheKey = "TaichiTroasCache";
    static constexpr const char* kTotalKey = "Total_Revenue";
    static constexpr const char* kTotalFullAdKey = "Total_Revenue_FullAd";
    static constexpr const char* kTotalRewardAdKey = "Total_Revenue_RewardAd";
    static constexpr const char* kTotalBannerAdKey = "Total_Revenue_BannerAd";
    static constexpr const char* kTotalOpenAdKey = "Total_Revenue_OpenAd";

    /// The formats of the direct network, each with its own total and event.
    enum class DirectFormat { AppOpen, Banner, Interstitial, Rewarded };

    /// One mediation impression (`info.revenue` in US dollars); nothing for a null record.
    static void ReportMediation(const services::AdInfo* info);
    /// One direct-network impression of `value` (micros) for placement `placement` and ad
    /// unit `adUnitId`; nothing for a null value.
    static void ReportDirect(const services::AdValue* value, const std::string& placement,
                             const std::string& adUnitId);
    /// The format's own total and event after ReportDirect; `adUnitSetting` is the unit the
    /// manager has for that format. Nothing for a null value.
    static void ReportDirectFormat(DirectFormat format, const services::AdValue* value,
                                   const std::string& adUnitSetting);

    /// "Open_Ad", "Banner", "Interstitial", "Rewarded_Video".
    static const char* FormatName(DirectFormat format);

private:
    /// Adds `revenue` to the stored sum; when the sum reaches the threshold, sends it in the
    /// threshold event (led by "ad_platform" = "direct" for the direct network) and restarts
    /// the sum at 0.
    static void Accumulate(float revenue, bool direct);
};

}  // namespace game
