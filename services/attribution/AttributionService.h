#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/attribution/AttributionAdRevenue.h"

namespace services {

/// How the attribution SDK is set up: the app's token and the environment ("sandbox" or
/// "production"). Both are stored with every report.
struct AttributionConfig {
    std::string appToken;
    std::string environment = "sandbox";
};

/// One ad-revenue report as the local attribution service stored it.
struct RecordedAdRevenue {
    std::int64_t id = 0;      ///< order of recording within the database
    std::int64_t timeMs = 0;  ///< wall-clock time, milliseconds since 1970-01-01 UTC
    std::string session;      ///< the analytics session it was reported in
    std::string source;
    std::optional<double> amount;
    std::string currency;
    std::string network;
    std::string unit;
    std::string placement;
    std::string appToken;
    std::string environment;
};

/// The attribution SDK: ad-revenue reports, recorded in the local services database beside
/// the analytics events (in batches, on its worker thread). Any thread may call.
class Attribution {
public:
    /// Sets the app token and environment stored with the reports from now on.
    static void start(AttributionConfig config);
    static AttributionConfig config();
    /// Records one report with the time and the session.
    static void trackAdRevenue(const AttributionAdRevenue& adRevenue);

    /// The stored reports, oldest first. Flushes the database's queue first.
    static std::vector<RecordedAdRevenue> RecordedReports();
};

}  // namespace services
