/*
 * Turns one paid impression into stored running sums, an analytics event and, for ReportMediation
 * and ReportDirect, an attribution record. Those two feed the same pair of stored values,
 * kTotalKey through AddToTotal and kThresholdCacheKey through Accumulate. ReportDirectFormat adds
 * to a separate total for its format and sends a second event; it leaves the shared pair alone, so
 * calling it after ReportDirect for the same impression does not count the money twice there.
 * Mediation revenue arrives in dollars, while direct values arrive in micros and are divided by
 * 1,000,000 first.
 */
#include "game/ads/AdRevenueReporter.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/analytics/RemoteConfigControl.h"
#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"

namespace game {
namespace {

using services::Parameter;

// A key that was never written reads as 0, so the first impression creates the total.
void AddToTotal(const char* key, float revenue) {
    engine::Prefs::SetFloat(key, engine::Prefs::GetFloat(key, 0.0f) + revenue);
}

}  // namespace

const char* AdRevenueReporter::FormatName(DirectFormat format) {
    switch (format) {
        case DirectFormat::AppOpen:
            return "Open_Ad";
        case DirectFormat::Banner:
            return "Banner";
        case DirectFormat::Interstitial:
            return "Interstitial";
        case DirectFormat::Rewarded:
            return "Rewarded_Video";
    }
    // No enumerator gets here; the return covers a value cast from outside the enum. Without a
    // default case, compilers can warn when a new format is not handled above.
    return "";
}

void AdRevenueReporter::Accumulate(float revenue, bool direct) {
    // With a threshold of 0.01 and 0.008 stored, a revenue of 0.003 gives about 0.011: the event
    // carries that whole sum and 0 is stored. A revenue of 0.001 gives 0.009, which is just
    // stored. A sum equal to the threshold also sends.
    float cache = engine::Prefs::GetFloat(kThresholdCacheKey, 0.0f) + revenue;
    if (RemoteConfigControl::taichi_Threshold <= cache) {
        std::vector<Parameter> parameters;
        if (direct) parameters.emplace_back("ad_platform", "direct");
        parameters.emplace_back("currency", "usd");
        parameters.emplace_back("value", static_cast<double>(cache));
        services::AnalyticsService::LogEvent("ad_revenue_with_threshold", std::move(parameters));
        cache = 0;
    }
    // Reached on both paths, so it stores either the grown sum or the 0 set after sending.
    engine::Prefs::SetFloat(kThresholdCacheKey, cache);
}

void AdRevenueReporter::ReportMediation(const services::AdInfo* info) {
    if (!info) return;
    const services::AdInfo& r = *info;
    // The narrowed value is just for the stored sums; the event and the attribution record below
    // take r.revenue at full precision.
    const float revenue = static_cast<float>(r.revenue);
    Accumulate(revenue, false);
    AddToTotal(kTotalKey, revenue);

    services::AnalyticsService::LogEvent(
        "paid_ad_impression",
        {Parameter("ad_unit", r.adUnitIdentifier), Parameter("ad_format", r.adFormat),
         Parameter("ad_network", r.networkName), Parameter("currency", "usd"),
         Parameter("value", r.revenue)});

    services::AttributionAdRevenue record("mediation_sdk");
    record.setRevenue(r.revenue, "USD");
    record.adRevenueNetwork = r.networkName;
    record.adRevenueUnit = r.adUnitIdentifier;
    record.adRevenuePlacement = r.placement;
    services::Attribution::trackAdRevenue(record);

    engine::Log::Info("Mediation revenue +", r.revenue);
}

void AdRevenueReporter::ReportDirect(const services::AdValue* value, const std::string& placement,
                                     const std::string& adUnitId) {
    if (!value) return;
    // A value of 2500 micros becomes 0.0025 dollars. The division is done in double, and the
    // result is narrowed only for the two stored sums.
    const double revenue = static_cast<double>(value->value) / 1'000'000.0;
    // The total comes first here, then the threshold sum: the mediation handler does it the
    // other way round, and both orders leave the same values behind.
    AddToTotal(kTotalKey, static_cast<float>(revenue));
    Accumulate(static_cast<float>(revenue), true);

    services::AnalyticsService::LogEvent(
        "paid_ad_impression",
        {Parameter("currency", "usd"), Parameter("value", revenue),
         Parameter("ad_platform", "direct"), Parameter("ad_format", placement),
         Parameter("precision", services::AdPrecisionName(value->precision)),
         Parameter("ad_unit_name", adUnitId)});

    services::AttributionAdRevenue record("direct_sdk");
    record.setRevenue(revenue, "usd");
    services::Attribution::trackAdRevenue(record);

    engine::Log::Info("Attribution setRevenue : ", revenue);
    engine::Log::Info("Ads Success revenue direct : ", revenue);
}

void AdRevenueReporter::ReportDirectFormat(DirectFormat format, const services::AdValue* value,
                                           const std::string& adUnitSetting) {
    if (!value) return;
    // The full-screen formats compute their revenue in single precision, the others in double.
    double revenue = 0;
    // These starting values are the app-open ones, which is why that case sets nothing but the
    // revenue. A format added without its own key and event name would be booked as app-open.
    const char* totalKey = kTotalOpenAdKey;
    const char* event = "rev_open_ad";
    switch (format) {
        case DirectFormat::AppOpen:
            revenue = static_cast<double>(value->value) / 1'000'000.0;
            break;
        case DirectFormat::Banner:
            revenue = static_cast<double>(value->value) / 1'000'000.0;
            totalKey = kTotalBannerAdKey;
            event = "rev_banner_ad";
            break;
        case DirectFormat::Interstitial:
            // The micros become a float before the division, so integers above 16,777,216 may
            // already be rounded. Widening back to double does not restore the digits, and the
            // event carries the rounded figure.
            revenue = static_cast<double>(static_cast<float>(value->value) / 1'000'000.0f);
            totalKey = kTotalFullAdKey;
            event = "rev_full_ad";
            break;
        case DirectFormat::Rewarded:
            revenue = static_cast<double>(static_cast<float>(value->value) / 1'000'000.0f);
            totalKey = kTotalRewardAdKey;
            event = "rev_reward_ad";
            break;
    }
    AddToTotal(totalKey, static_cast<float>(revenue));
    services::AnalyticsService::LogEvent(
        event, {Parameter("ad_platform", "direct"), Parameter("ad_format", FormatName(format)),
                Parameter("currency", "usd"), Parameter("value", revenue),
                Parameter("precision", services::AdPrecisionName(value->precision)),
                Parameter("ad_unit_name", adUnitSetting)});
}

}  // namespace game
