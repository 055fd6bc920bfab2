#include <gtest/gtest.h>

#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"
#include "services/storage/ServiceDatabase.h"

namespace services::test {
namespace {

class AttributionTest : public ::testing::Test {
protected:
    AttributionTest() {
        ServiceDatabase::Install(ServiceDatabase::OpenInMemory());
        AnalyticsService::ResetForTests();
    }
    ~AttributionTest() override {
        Attribution::start({});
        ServiceDatabase::Install(nullptr);
        AnalyticsService::ResetForTests();
    }
};

TEST_F(AttributionTest, AReportIsStoredWithItsFieldsTheSessionAndTheConfig) {
    Attribution::start({"app-token", "production"});
    AttributionAdRevenue mediation("mediation_sdk");
    mediation.setRevenue(0.0042, "USD");
    mediation.adRevenueNetwork = "LocalNetwork";
    mediation.adRevenueUnit = "unit-interstitial";
    mediation.adRevenuePlacement = "win_next_level";
    Attribution::trackAdRevenue(mediation);
    AttributionAdRevenue direct("direct_sdk");
    direct.setRevenue(1.234567, "usd");
    Attribution::trackAdRevenue(direct);

    auto reports = Attribution::RecordedReports();
    ASSERT_EQ(reports.size(), 2u);
    const RecordedAdRevenue& r = reports[0];
    EXPECT_EQ(r.source, "mediation_sdk");
    EXPECT_DOUBLE_EQ(r.amount.value_or(0), 0.0042);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.network, "LocalNetwork");
    EXPECT_EQ(r.unit, "unit-interstitial");
    EXPECT_EQ(r.placement, "win_next_level");
    EXPECT_EQ(r.appToken, "app-token");
    EXPECT_EQ(r.environment, "production");
    EXPECT_EQ(r.session, AnalyticsService::SessionId());
    EXPECT_EQ(reports[1].source, "direct_sdk");
    EXPECT_EQ(reports[1].network, "");
    EXPECT_DOUBLE_EQ(reports[1].amount.value_or(0), 1.234567);
}

TEST_F(AttributionTest, AReportWithoutRevenueIsKeptWithNone) {
    Attribution::trackAdRevenue(AttributionAdRevenue("direct_sdk"));
    auto reports = Attribution::RecordedReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].amount.has_value());
}

}  // namespace
}  // namespace services::test
