/*
 * Turns each ad-revenue report into a database row stamped with the time, the analytics session
 * and the current app token and environment. The configuration is the only state kept here, under
 * its own mutex.
 */
#include "services/attribution/AttributionService.h"

#include <mutex>

#include "services/analytics/AnalyticsService.h"
#include "services/storage/ServiceDatabase.h"

namespace services {
namespace {

std::mutex g_mutex;
AttributionConfig g_config;  // guarded by g_mutex

}  // namespace

void Attribution::start(AttributionConfig config) {
    std::lock_guard lock(g_mutex);
    g_config = std::move(config);
}

AttributionConfig Attribution::config() {
    std::lock_guard lock(g_mutex);
    return g_config;
}

void Attribution::trackAdRevenue(const AttributionAdRevenue& adRevenue) {
    ServiceDatabase::RevenueRow row;
    row.uid = NewUniqueId();
    row.timeMs = WallClockMs();
    // May start the session. It is called before g_mutex is taken, so the analytics lock is not
    // nested inside it.
    row.session = AnalyticsService::SessionId();
    row.source = adRevenue.source;
    row.amount = adRevenue.revenue;
    row.currency = adRevenue.currency;
    row.network = adRevenue.adRevenueNetwork;
    row.unit = adRevenue.adRevenueUnit;
    row.placement = adRevenue.adRevenuePlacement;
    {
        std::lock_guard lock(g_mutex);
        // Copied at report time, so a later start leaves rows already queued unchanged.
        row.appToken = g_config.appToken;
        row.environment = g_config.environment;
    }
    ServiceDatabase::Current().Enqueue(std::move(row));
}

std::vector<RecordedAdRevenue> Attribution::RecordedReports() {
    return ServiceDatabase::Current().ReadAdRevenue();
}

}  // namespace services
