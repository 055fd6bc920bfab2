/*
 * Converts ad formats and precisions to fixed names, and precision names back to their values.
 */
#include "services/ads/AdTypes.h"

namespace services {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::AppOpen:
            return "APPOPEN";
    }
    // No enumerator gets here; only a value cast from outside the enum does.
    return "UNKNOWN";
}

const char* AdPrecisionName(AdPrecision precision) {
    switch (precision) {
        case AdPrecision::Unknown:
            return "Unknown";
        case AdPrecision::Estimated:
            return "Estimated";
        case AdPrecision::PublisherProvided:
            return "PublisherProvided";
        case AdPrecision::Precise:
            return "Precise";
    }
    return "Unknown";
}

// Compares against AdPrecisionName, so the spellings live in one place. The match is exact:
// "Precise" is found, "precise" gives nullopt. A new precision must be added to this list as well,
// or its name will not parse.
std::optional<AdPrecision> ParseAdPrecision(std::string_view name) {
    for (AdPrecision p : {AdPrecision::Unknown, AdPrecision::Estimated,
                          AdPrecision::PublisherProvided, AdPrecision::Precise})
        if (name == AdPrecisionName(p)) return p;
    return std::nullopt;
}

}  // namespace services
