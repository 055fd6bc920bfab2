#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace services {

/// The kinds of advert the ad SDKs serve.
enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2, AppOpen = 3 };

/// How sure the network is of an impression's value (the direct network reports it).
enum class AdPrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

/// "INTER", "REWARDED", "BANNER", "APPOPEN": the format names the mediation SDK reports.
const char* AdFormatName(AdFormat format);
/// "Unknown", "Estimated", "PublisherProvided", "Precise".
const char* AdPrecisionName(AdPrecision precision);
std::optional<AdPrecision> ParseAdPrecision(std::string_view name);

/// Error codes the local network reports; a vendor SDK bound behind the same interfaces
/// brings its own.
namespace AdErrorCode {
constexpr int NoFill = 204;
constexpr int NetworkError = -1009;
constexpr int NotInitialized = -5601;
constexpr int InvalidSdkKey = -5602;
constexpr int InvalidAdUnit = -5603;
constexpr int NotReady = -5604;
constexpr int AlreadyShowing = -5605;
constexpr int DisplayFailed = -5606;
constexpr int Internal = -5607;
}  // namespace AdErrorCode

/// Why a load or a display failed.
struct AdError {
    int code = 0;
    std::string message;
};

/// The mediation SDK's record of one served ad, passed with every event about it.
struct AdInfo {
    std::string adUnitIdentifier;
    /// AdFormatName of the ad's format.
    std::string adFormat;
    /// The network that filled the request.
    std::string networkName;
    /// The placement given at show time; empty when none was given.
    std::string placement;
    std::string creativeIdentifier;
    /// US dollars this impression earned; 0 until the ad is displayed.
    double revenue = 0;
    /// AdPrecisionName of the revenue's precision.
    std::string revenuePrecision;
};

/// The direct network's value of one paid impression.
struct AdValue {
    /// Millionths of the currency unit.
    std::int64_t value = 0;
    AdPrecision precision = AdPrecision::Unknown;
    std::string currencyCode = "USD";
};

/// What a rewarded ad says the user earned; the game decides what it really grants.
struct AdReward {
    std::string label;
    int amount = 0;
};

}  // namespace services
