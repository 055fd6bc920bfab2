#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/ads/AdTypes.h"
#include "services/storage/ServiceSettings.h"

namespace services {

/// How an advert on screen ends when nobody can press its close button (no window).
enum class HeadlessClose {
    Watch,   ///< closes when its countdown ends: a rewarded ad pays out first
    Early,   ///< closes as soon as its close button appears: a rewarded ad may pay nothing
    Manual,  ///< stays until something presses the close button (tests that click)
};

/// Timing and value of one ad format on the local network.
struct AdFormatSettings {
    /// Seconds of real time the advert runs; a rewarded ad pays out when it ends.
    double countdownSeconds = 5;
    /// Seconds of real time before the close button appears; at most countdownSeconds.
    double closeAfterSeconds = 5;
    /// US dollars an impression earns, drawn uniformly from this range.
    double revenueMinUsd = 0;
    double revenueMaxUsd = 0;
};

/// The ad accounts of the build and the behaviour of the local ad network, read from
/// content/config/ads.json. The ad keys and unit ids live only there: the code knows none.
struct AdSettings {
    // ---- accounts ----
    /// The mediation SDK key: 86 letters, digits, '-' or '_'.
    std::string mediationSdkKey;
    std::string mediationInterstitialUnit;
    std::string mediationRewardedUnit;
    std::string mediationBannerUnit;
    std::string directInterstitialUnit;
    std::string directRewardedUnit;
    std::string directAppOpenUnit;
    /// Empty by default: the direct banner is not used.
    std::string directBannerUnit;

    // ---- the local network ----
    /// The name the network reports as having filled an ad.
    std::string networkName = "Local Ad Exchange";
    /// Seconds of real time an SDK takes to start.
    double initSeconds = 0.5;
    /// Seconds of real time a load takes, for every format.
    double loadSeconds = 1.0;
    /// Share of loads that get an ad (0..1); the others fail with "no fill".
    double fillRate = 1.0;
    /// Share of loads that fail with a network error before the fill is decided (0..1).
    double loadErrorRate = 0.0;
    /// Share of shows that fail to display (0..1).
    double displayFailureRate = 0.0;
    /// Seeds the network's draws (fill, failures, revenue, creative), so runs repeat.
    std::uint32_t seed = 1;
    AdPrecision precision = AdPrecision::Estimated;
    /// A visible banner earns again after this many seconds of real time.
    double bannerRefreshSeconds = 30;
    /// A banner that failed to load tries again after this many seconds of real time.
    double bannerRetrySeconds = 10;
    HeadlessClose headlessClose = HeadlessClose::Watch;

    AdFormatSettings interstitial{5, 2, 0.002, 0.012};
    AdFormatSettings rewarded{15, 5, 0.008, 0.030};
    AdFormatSettings appOpen{4, 1, 0.001, 0.006};
    /// Only the revenue range applies to banners.
    AdFormatSettings banner{0, 0, 0.0002, 0.0010};

    const AdFormatSettings& ForFormat(AdFormat format) const;
    AdFormatSettings& ForFormat(AdFormat format);
    /// The format an ad unit id is configured for; false when the id is not one of ours.
    bool FormatOfUnit(std::string_view unit, AdFormat& format) const;

    /// Whether `key` has the form of a mediation SDK key.
    static bool IsValidSdkKey(std::string_view key);
    /// Whether `unit` can be an ad unit id: 1..128 printable characters without spaces.
    static bool IsValidUnitId(std::string_view unit);

    /// Takes every valid value of the JSON object `json` over `base`; each value that is
    /// missing is kept, each one of the wrong type or out of range is kept and added to
    /// `problems`, and so is each key nothing reads. Text that is not a JSON object keeps all
    /// of `base` (one Unreadable problem).
    static AdSettings Parse(std::string_view json, const AdSettings& base,
                            SettingsProblems& problems);
    /// content/config/ads.json over the defaults, then the file named by the environment
    /// variable KORVANE_ADS_SETTINGS (when set) over that. Every ad manager loads them, so this
    /// only logs (once per file); the game's start-up reports them with the overload below.
    static AdSettings Load();
    /// The same, adding each problem with the file it is in to `problems` instead of logging.
    static AdSettings Load(SettingsProblems& problems);

    /// The environment variable naming a settings file that overrides ads.json (tests).
    static constexpr const char* kOverrideEnv = "KORVANE_ADS_SETTINGS";
};

}  // namespace services
