/*
 * Hands AdRevenueReporter hand-made revenue records, without an engine or a running ad, and reads
 * back the three places it writes to: totals in the preferences, analytics events and attribution
 * reports. ReportMediation and ReportDirect add to one shared total and one threshold sum, which
 * goes out as an event and restarts once it reaches taichi_Threshold. ReportDirectFormat keeps a
 * separate total and event for each format. All of this state is process-wide, so the fixture
 * replaces it around each test, and a loop that needs a clean start for each case does so itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "game/ads/AdRevenueReporter.h"
#include "game/analytics/RemoteConfigControl.h"
#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"
#include "services/storage/ServiceDatabase.h"

namespace game::test {
namespace {

using Format = AdRevenueReporter::DirectFormat;

class AdRevenueReporterTest : public ::testing::Test {
protected:
    // A threshold sum left by an earlier test would make the event fire an impression too soon, so
    // the stores are replaced before each test.
    AdRevenueReporterTest() {
        services::ServiceDatabase::Install(services::ServiceDatabase::OpenInMemory());
        services::AnalyticsService::ResetForTests();
        engine::Prefs::Install(nullptr);
        RemoteConfigControl::ResetForTests();
    }
    // Keeps a changed threshold or stored sum from reaching tests that run later in the same
    // process.
    ~AdRevenueReporterTest() override {
        RemoteConfigControl::ResetForTests();
        engine::Prefs::Install(nullptr);
        services::ServiceDatabase::Install(nullptr);
    }

    // Everything but the revenue is fixed, so the expected lines can be written out in full.
    // Revenue here is in whole currency units, unlike the micros of the direct network.
    static services::AdInfo Info(double revenue) {
        services::AdInfo info;
        info.revenue = revenue;
        info.adUnitIdentifier = "unit-1";
        info.adFormat = "INTER";
        info.networkName = "Net";
        info.placement = "win_next_level";
        return info;
    }
    // Millionths of a currency unit: 7000 stands for 0.007.
    static services::AdValue Micros(std::int64_t micros) {
        services::AdValue v;
        v.value = micros;
        v.precision = services::AdPrecision::Estimated;
        return v;
    }
    // The default of -1 tells a key that was never written from one that holds 0.
    static float Stored(const char* key) { return engine::Prefs::GetFloat(key, -1.0f); }

    /// The value parameter of each threshold event.
    static std::vector<double> ThresholdEvents() {
        // Looked up by name because the position differs: events set off by the direct network
        // have ad_platform in front.
        std::vector<double> out;
        for (const auto& e :
             services::AnalyticsService::RecordedEvents("ad_revenue_with_threshold"))
            for (const auto& p : e.parameters)
                if (p.name() == "value") out.push_back(p.number());
        return out;
    }
    // Joins the parameters in recorded order, so comparing a line checks their order as well as
    // their values.
    static std::string Line(const services::RecordedEvent& e) {
        std::string line = e.name;
        for (const auto& p : e.parameters) line += " " + p.name() + "=" + p.ToString();
        return line;
    }
};

// With the default threshold the sums 0.004 and 0.008 stay below it and 0.012 reaches it, so only
// the third impression sends the event.
TEST_F(AdRevenueReporterTest, SmallRevenuesAddUpToOneThresholdEventAndTheSumRestarts) {
    for (int i = 0; i < 3; ++i) {
        services::AdInfo info = Info(0.004);
        AdRevenueReporter::ReportMediation(&info);
        EXPECT_EQ(ThresholdEvents().size(), i < 2 ? 0u : 1u) << i;
    }
    ASSERT_EQ(ThresholdEvents().size(), 1u);
    EXPECT_NEAR(ThresholdEvents()[0], 0.012, 1e-6);
    // The sum goes back to 0 rather than to what was left above the threshold.
    EXPECT_EQ(Stored(AdRevenueReporter::kThresholdCacheKey), 0.0f) << "no excess carried over";
    // Added up in single precision like the stored total, instead of being compared with the
    // literal 0.012f.
    EXPECT_FLOAT_EQ(Stored(AdRevenueReporter::kTotalKey), 0.004f + 0.004f + 0.004f);
    auto events = services::AnalyticsService::RecordedEvents("ad_revenue_with_threshold");
    ASSERT_EQ(events[0].parameters.size(), 2u);
    EXPECT_EQ(events[0].parameters[0], services::Parameter("currency", "usd"));
    EXPECT_EQ(events[0].parameters[1].name(), "value");
    // The value is sent as a double although the sum is stored as a float.
    EXPECT_TRUE(events[0].parameters[1].isDouble());
}

// The sum is compared after the new revenue is added, and reaching the threshold is enough. With
// -1 even a sum of 0 passes, so a free impression sends an event too.
TEST_F(AdRevenueReporterTest, TheThresholdDecidesAtEachImpression) {
    struct Case {
        float threshold;
        std::vector<double> revenues;
        std::size_t events;
        float leftInSum;
    } cases[] = {
        {0.01f, {0.02}, 1, 0.0f},                // one impression above it: sent at once
        {0.01f, {0.01}, 1, 0.0f},                // exactly at it
        {0.0f, {0.001, 0.001, 0.001}, 3, 0.0f},  // 0: every impression
        {-1.0f, {0.0, 0.0005}, 2, 0.0f},         // below 0: every impression, even a free one
        {0.05f, {0.01, 0.01}, 0, 0.02f},         // not reached: kept for the next run
    };
    for (const Case& c : cases) {
        // New stores for each case, or the sums and events of the row before would be counted
        // again.
        services::ServiceDatabase::Install(services::ServiceDatabase::OpenInMemory());
        engine::Prefs::Install(nullptr);
        RemoteConfigControl::taichi_Threshold = c.threshold;
        for (double r : c.revenues) {
            services::AdInfo info = Info(r);
            AdRevenueReporter::ReportMediation(&info);
        }
        EXPECT_EQ(ThresholdEvents().size(), c.events) << c.threshold;
        EXPECT_FLOAT_EQ(Stored(AdRevenueReporter::kThresholdCacheKey), c.leftInSum) << c.threshold;
    }
    // Read afresh at each impression: lowering it lets the kept sum go out with the next one.
    RemoteConfigControl::taichi_Threshold = 0.015f;
    // Builds on the table's last row, which leaves 0.02 in the sum: adding 0 keeps it there, now
    // above 0.015. Another row put last would break this check.
    services::AdInfo info = Info(0.0);
    AdRevenueReporter::ReportMediation(&info);
    ASSERT_EQ(ThresholdEvents().size(), 1u);
    EXPECT_NEAR(ThresholdEvents()[0], 0.02, 1e-6);
}

// The mediation's 0.004 alone stays below the threshold; the 7000 micros of the direct network
// bring the sum to 0.011 and send the event.
TEST_F(AdRevenueReporterTest, BothNetworksFeedTheSameSumAndTotal) {
    services::AdInfo info = Info(0.004);
    AdRevenueReporter::ReportMediation(&info);
    services::AdValue v = Micros(7000);
    AdRevenueReporter::ReportDirect(&v, "Interstitial", "direct-unit");
    ASSERT_EQ(ThresholdEvents().size(), 1u);
    EXPECT_NEAR(ThresholdEvents()[0], 0.011, 1e-6);
    EXPECT_FLOAT_EQ(Stored(AdRevenueReporter::kTotalKey), 0.004f + 0.007f);
    auto threshold = services::AnalyticsService::RecordedEvents("ad_revenue_with_threshold");
    // The event takes its form from the impression that reached the threshold, though part of the
    // sum came from the other network.
    EXPECT_EQ(threshold[0].parameters.front().name(), "ad_platform") << "the direct one says so";
}

TEST_F(AdRevenueReporterTest, EachImpressionIsReportedToAnalyticsAndAttribution) {
    // The two impressions use different amounts and precisions, so a mix-up between the networks
    // would show in the lines below.
    services::AdInfo info = Info(0.0025);
    AdRevenueReporter::ReportMediation(&info);
    services::AdValue v = Micros(1500);
    v.precision = services::AdPrecision::Precise;
    AdRevenueReporter::ReportDirect(&v, "Rewarded_Video", "direct-rewarded");
    auto paid = services::AnalyticsService::RecordedEvents("paid_ad_impression");
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(Line(paid[0]),
              "paid_ad_impression ad_unit=unit-1 ad_format=INTER ad_network=Net currency=usd "
              "value=0.0025");
    EXPECT_EQ(Line(paid[1]),
              "paid_ad_impression currency=usd value=0.0015 ad_platform=direct "
              "ad_format=Rewarded_Video precision=Precise ad_unit_name=direct-rewarded");
    EXPECT_TRUE(paid[0].parameters.back().isDouble());

    auto reports = services::Attribution::RecordedReports();
    // One report for each impression, in the order they were made. The mediation's currency is
    // upper case here but lower case in its analytics event, and the direct report leaves network
    // and unit empty even though a unit name was passed in.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].source, "mediation_sdk");
    // A missing amount turns into -1 and fails the comparison, where reading an empty optional
    // would be undefined.
    EXPECT_DOUBLE_EQ(reports[0].amount.value_or(-1), 0.0025);
    EXPECT_EQ(reports[0].currency, "USD");
    EXPECT_EQ(reports[0].network, "Net");
    EXPECT_EQ(reports[0].unit, "unit-1");
    EXPECT_EQ(reports[0].placement, "win_next_level");
    EXPECT_EQ(reports[1].source, "direct_sdk");
    EXPECT_DOUBLE_EQ(reports[1].amount.value_or(-1), 0.0015);
    EXPECT_EQ(reports[1].currency, "usd");
    EXPECT_EQ(reports[1].network, "");
    EXPECT_EQ(reports[1].unit, "");
}

TEST_F(AdRevenueReporterTest, EachDirectFormatKeepsItsOwnTotalAndEvent) {
    // 2500 micros: the full-screen formats divide in single precision, and it shows.
    struct Case {
        Format format;
        const char* key;
        const char* event;
        const char* name;
        // The text of the value as a double. For the full-screen formats it is a float widened to
        // double, so the rounding of 2500 / 1000000 shows in the digits.
        const char* value;
    } cases[] = {
        {Format::AppOpen, AdRevenueReporter::kTotalOpenAdKey, "rev_open_ad", "Open_Ad", "0.0025"},
        {Format::Banner, AdRevenueReporter::kTotalBannerAdKey, "rev_banner_ad", "Banner", "0.0025"},
        {Format::Interstitial, AdRevenueReporter::kTotalFullAdKey, "rev_full_ad", "Interstitial",
         "0.0024999999441206455"},
        {Format::Rewarded, AdRevenueReporter::kTotalRewardAdKey, "rev_reward_ad", "Rewarded_Video",
         "0.0024999999441206455"},
    };
    for (const Case& c : cases) {
        services::AdValue v = Micros(2500);
        AdRevenueReporter::ReportDirectFormat(c.format, &v, "unit-of-format");
        // The second report shows that the stored total grows to 0.005 while each event still
        // carries its own 0.0025.
        AdRevenueReporter::ReportDirectFormat(c.format, &v, "unit-of-format");
        EXPECT_FLOAT_EQ(Stored(c.key), 0.005f) << c.event;
        auto events = services::AnalyticsService::RecordedEvents(c.event);
        ASSERT_EQ(events.size(), 2u) << c.event;
        EXPECT_EQ(Line(events[0]), std::string(c.event) + " ad_platform=direct ad_format=" +
                                       c.name + " currency=usd value=" + c.value +
                                       " precision=Estimated "
                                       "ad_unit_name=unit-of-format");
    }
    // The format step leaves the shared total and sum alone.
    EXPECT_EQ(Stored(AdRevenueReporter::kTotalKey), -1.0f);
    // -1 is the default of Stored, so neither key has been written at all.
    EXPECT_EQ(Stored(AdRevenueReporter::kThresholdCacheKey), -1.0f);
}

TEST_F(AdRevenueReporterTest, FullScreenFormatsComputeInSinglePrecision) {
    // 1234567 is below 2^24 and so exact as a float, which leaves the division as the only step
    // that can lose digits.
    services::AdValue v = Micros(1234567);
    AdRevenueReporter::ReportDirectFormat(Format::Interstitial, &v, "u");
    // Compared exactly, since a total rounded in some other way could differ in its last bit.
    EXPECT_EQ(Stored(AdRevenueReporter::kTotalFullAdKey), 1.234567f);
    auto full = services::AnalyticsService::RecordedEvents("rev_full_ad");
    ASSERT_EQ(full.size(), 1u);
    // Index 3 is the value, after ad_platform, ad_format and currency. The expected number is
    // divided as floats and only then widened.
    EXPECT_EQ(full[0].parameters[3].number(), static_cast<double>(1234567.0f / 1000000.0f));
    AdRevenueReporter::ReportDirectFormat(Format::Banner, &v, "u");
    auto banner = services::AnalyticsService::RecordedEvents("rev_banner_ad");
    ASSERT_EQ(banner.size(), 1u);
    // The banner divides in double precision, so the same micros give exactly 1.234567.
    EXPECT_EQ(banner[0].parameters[3].number(), 1.234567);
}

// A null record has to be dropped before anything is written, in each of the three entry points.
TEST_F(AdRevenueReporterTest, MissingRecordsAreIgnored) {
    AdRevenueReporter::ReportMediation(nullptr);
    AdRevenueReporter::ReportDirect(nullptr, "Banner", "u");
    AdRevenueReporter::ReportDirectFormat(Format::Banner, nullptr, "u");
    EXPECT_TRUE(services::AnalyticsService::RecordedEvents("paid_ad_impression").empty());
    EXPECT_TRUE(services::Attribution::RecordedReports().empty());
    // Asks for the key itself, because a stored total of 0 would also mean that the missing record
    // had been processed.
    EXPECT_FALSE(engine::Prefs::HasKey(AdRevenueReporter::kTotalKey));
}

}  // namespace
}  // namespace game::test
