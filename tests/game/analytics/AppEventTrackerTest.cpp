#include <functional>

#include "engine/platform/Platform.h"
#include "game/analytics/AppEventTracker.h"
#include "tests/game/analytics/AnalyticsTestSupport.h"

namespace game::test {
namespace {

using Analytics::BUTTON_NAME;
using Analytics::ML_EVENT_TYPE;

using AppEventTrackerTest = AnalyticsGame;

// Every operation that reaches the analytics service, called the same way before and after
// the dependency check answered.
void PushOneOfEach() {
    AppEventTracker::PushEvent_Level(GameMode::Track, 3, 0, true, false);
    AppEventTracker::PushEvent_Force_Ads("home_play", true);
    AppEventTracker::PushEvent_Rewarded_Ads("free_cash", true);
    AppEventTracker::PushEvent_ClickButton(3, BUTTON_NAME::_next_level_click);
    AppEventTracker::PushEvent_EntryClick("next_level");
    AppEventTracker::PushEvent_UnlockCar(0, "Uris");
    // Sets the user property unlock_level and records no event, so these twelve calls give eleven
    // events.
    AppEventTracker::PushEventProperty_Level(2, "Track");
    AppEventTracker::PushEvent_FullAds_Session(1, 1);
    AppEventTracker::PushEvent_FullAds_DayActive(1, 1);
    AppEventTracker::PushEvent_RewardedAds_Session(1, 1);
    AppEventTracker::PushEvent_RewardedAds_DayActive(1, 1);
    // Goes out without asking whether the tracker is ready, unlike the calls above.
    AppEventTracker::LogEventML(ML_EVENT_TYPE::start_level_d0_6);
}

TEST_F(AppEventTrackerTest, BeforeTheDependencyCheckAnswersEventsWaitAndAreSentInOrder) {
    Start(1);
    ASSERT_FALSE(Analytics::Tracker::IsReady()) << "the answer comes in a later frame";
    PushOneOfEach();
    EXPECT_EQ(Events(), (std::vector<std::string>{"start_level_d0_6"}))
        << "only the ML event goes out at once";
    EXPECT_TRUE(services::AnalyticsService::RecordedUserProperties().empty());

    Run(1);
    ASSERT_TRUE(Analytics::Tracker::IsReady());
    std::vector<std::string> early = Events();
    ASSERT_EQ(early.size(), 11u) << "the held ones follow, all but the user property";
    EXPECT_EQ(early[1].rfind("level_status action_name=_start", 0), 0u) << early[1];
    EXPECT_EQ(early[4].rfind("click_button", 0), 0u) << early[4];
    EXPECT_EQ(early[10], "day1_rewardads_1") << "in the order they were pushed";
    EXPECT_EQ(services::AnalyticsService::RecordedUserProperties(),
              (std::vector<std::pair<std::string, std::string>>{{"unlock_level", "2"}}));

    ClearEvents();
    PushOneOfEach();
    EXPECT_EQ(Events().size(), 11u) << "once ready, straight through";
    Run(2);
    EXPECT_EQ(Events().size(), 11u) << "nothing held was sent twice";
}

TEST_F(AppEventTrackerTest, HeldEventsAreBoundedAndDroppedWhenTheServiceIsUnavailable) {
    Start(1);
    for (std::size_t i = 0; i < Analytics::TrackerController::kMaxPending + 10; ++i)
        AppEventTracker::PushEvent_EntryClick("retry");
    EXPECT_EQ(Analytics::TrackerController::Instance()->PendingCount(),
              Analytics::TrackerController::kMaxPending);
    Run(1);
    EXPECT_EQ(Events().size(), Analytics::TrackerController::kMaxPending);

    ResetProcess();
    ClearEvents();
    services::AnalyticsApp::SetDependencyStatus(services::DependencyStatus::UnavailableMissing);
    Start(1);
    PushOneOfEach();
    Run(2);
    EXPECT_EQ(Events(), (std::vector<std::string>{"start_level_d0_6"}))
        << "held events go when the answer is no";
    EXPECT_TRUE(services::AnalyticsService::RecordedUserProperties().empty());
    EXPECT_EQ(Analytics::TrackerController::Instance()->PendingCount(), 0u);
}

TEST_F(AppEventTrackerTest, RecordsBecomeEventsWithoutTheirAbsentFields) {
    StartReady();
    // The button and entry clicks read the mode from here, and the entry click its level too,
    // which is why retry_click shows level=4 and FallBreak without being given either.
    // PushEvent_Level uses its own arguments instead.
    Profile().currentModeSelected = GameMode::FallBreak;
    Profile().currentTrackSelected = 4;
    // A field with no value is left out instead of being sent empty. A start event has no result
    // even though its last argument is true, and an ad position of nullopt or "NONE" drops
    // status_Ad_position. Durations are written with the digits of the float, so a third becomes
    // 0.33333334 and a zero is kept as 0.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { AppEventTracker::PushEvent_Level(GameMode::Track, 3, 0, true, true); },
         "level_status action_name=_start game_mode=Track level=3 duration=0"},
        {[] { AppEventTracker::PushEvent_Level(GameMode::FallBreak, 2, 12.5f, false, true); },
         "level_status action_name=_finish game_mode=FallBreak level=2 duration=12.5 result=_win"},
        {[] { AppEventTracker::PushEvent_Level(GameMode::Track, 4, 1.0f / 3, false, false); },
         "level_status action_name=_finish game_mode=Track level=4 duration=0.33333334 "
         "result=_lose"},
        {[] { AppEventTracker::PushEvent_Force_Ads("home_play", true); },
         "ad_status action_name=_force_ads status_Ad_position=home_play status_result=_succeed "
         "status_internet=_yes"},
        {[] { AppEventTracker::PushEvent_Force_Ads(std::nullopt, false); },
         "ad_status action_name=_force_ads status_result=_fail status_internet=_yes"},
        {[] { AppEventTracker::PushEvent_Force_Ads("NONE", true); },
         "ad_status action_name=_force_ads status_result=_succeed status_internet=_yes"},
        {[] { AppEventTracker::PushEvent_Rewarded_Ads("garage_unlock", false); },
         "ad_status action_name=_ads_reward status_Ad_position=garage_unlock "
         "status_result=_succeed status_internet=_yes"},
        {[] { AppEventTracker::PushEvent_ClickButton(5, BUTTON_NAME::_unlock_car_ads_garage); },
         "click_button button_name=_unlock_car_ads_garage level=5 game_mode=FallBreak"},
        {[] { AppEventTracker::PushEvent_EntryClick("retry"); },
         "retry_click level=4 game_mode=FallBreak"},
        {[] { AppEventTracker::PushEvent_FullAds_Session(1, 3); }, "session1_fullads_3"},
        {[] { AppEventTracker::PushEvent_FullAds_DayActive(1, 10); }, "day1_fullads_10"},
        {[] { AppEventTracker::PushEvent_RewardedAds_Session(1, 2); }, "session1_rewardads_2"},
        {[] { AppEventTracker::PushEvent_RewardedAds_DayActive(1, 7); }, "day1_rewardads_7"},
    };
    for (const auto& [push, want] : cases) {
        // Leaves the pushed event as the single entry, so a push that sent two events would fail
        // its case.
        ClearEvents();
        push();
        EXPECT_EQ(Events(), std::vector<std::string>{want});
    }
}

TEST_F(AppEventTrackerTest, TheClickAndUnlockEventsCarryTheZeroBasedLevelAsAnInteger) {
    StartReady();
    Profile().currentTrackSelected = 6;
    // The argument gets _click appended to form the event name, and the level is the zero-based
    // track from the profile, 6, not the 7 a player would count.
    AppEventTracker::PushEvent_EntryClick("home_win");
    AppEventTracker::PushEvent_ClickButton(7, BUTTON_NAME::_home_win_click);
    auto events = services::AnalyticsService::RecordedEvents(std::string("home_win_click"));
    // Fatal, because the lines after it index into the list.
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].parameters.size(), 2u);
    EXPECT_TRUE(events[0].parameters[0].isInteger());
    EXPECT_EQ(events[0].parameters[0].number(), 6);
    auto click = services::AnalyticsService::RecordedEvents(std::string("click_button"));
    ASSERT_EQ(click.size(), 1u);
    // Index 1 because button_name comes first. Here the level is the argument 7 stored as text,
    // while the entry click stores a number.
    EXPECT_EQ(click[0].parameters[1], services::Parameter("level", "7")) << "as passed, as text";
}

TEST_F(AppEventTrackerTest, CarUnlockEventsAreNamedByCurrencyAndWhereThePlayerIs) {
    StartReady();
    Profile().currentTrackSelected = 2;
    struct Case {
        int currency;
        bool garage;
        std::string event;
    };
    // Currency 0 is named cash and 1 diamond; the other values tried, 2 and -1, both become ads.
    // The ending comes from the garage predicate, so currency 1 in the garage gives
    // unlock_car_diamond_garage and outside it unlock_car_diamond_play.
    const std::vector<Case> cases = {
        {0, true, "unlock_car_cash_garage"},    {0, false, "unlock_car_cash_play"},
        {1, true, "unlock_car_diamond_garage"}, {1, false, "unlock_car_diamond_play"},
        {2, true, "unlock_car_ads_garage"},     {-1, false, "unlock_car_ads_play"},
    };
    for (const Case& c : cases) {
        ClearEvents();
        // The predicate is a static that outlives this pass of the loop, so it captures its own
        // copy of the flag. ResetProcess sets it back to null when the test ends.
        AppEventTracker::isInGarageHome = [g = c.garage] { return g; };
        AppEventTracker::PushEvent_UnlockCar(c.currency, "Uris");
        auto events = Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], c.event + " car_id=Uris level=2") << c.currency << " " << c.garage;
    }
}

TEST_F(AppEventTrackerTest, AnUnreachableNetworkIsReportedWithEveryAdStatus) {
    StartReady();
    // Switched off after the start, so the tracker is ready and the events are still recorded; the
    // state is read when the event is pushed. ResetProcess makes the network reachable again.
    engine::Platform::SetNetworkReachable(false);
    AppEventTracker::PushEvent_Force_Ads("pause_home", true);
    AppEventTracker::PushEvent_Rewarded_Ads("free_diamond", true);
    for (const std::string& e : Events())
        EXPECT_NE(e.find("status_internet=_no"), std::string::npos) << e;
    // The loop above would pass on an empty list, so the count proves that both events were there.
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(AppEventTrackerTest, ALevelEventIsLoggedBeforeItIsSent) {
    StartReady();
    AppEventTracker::PushEvent_Level(GameMode::Track, 9, 41.25f, false, true);
    // False is the start flag, the fourth argument, since the last one is true here.
    EXPECT_EQ(log.CountContaining("_PushEvent_Level 9 False 41.25"), 1);
}

TEST_F(AppEventTrackerTest, EventsCarryTheDeviceIdAsTheUserId) {
    StartReady();
    AppEventTracker::PushEvent_Force_Ads("home_play", true);
    // Read from the service directly because the lines made by Events() leave out the user id.
    auto events = services::AnalyticsService::RecordedEvents(std::string("ad_status"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].userId, engine::Platform::DeviceId());
}

TEST_F(AppEventTrackerTest, TheFirstDayFunnelsSendEveryStepReachedOnlyOnTheFirstDay) {
    StartReady();
    using Push = void (*)(int);
    struct Case {
        Push push;
        int dayActive;
        int n;
        std::vector<std::string> events;
    };
    // A funnel sends each of its steps up to n, and does so only while dayActive is 1; days 0, 2
    // and 3 give nothing. With n 7 the start funnel has passed step 6 but not 8, so one event goes
    // out. Earlier steps are sent again on later calls: the force-ads case with n 4 repeats step
    // 1, which the case before it had already sent.
    const std::vector<Case> cases = {
        {&AppEventTracker::LogStartLevelFunnel, 1, 5, {}},
        {&AppEventTracker::LogStartLevelFunnel, 1, 7, {"start_level_d0_6"}},
        {&AppEventTracker::LogStartLevelFunnel,
         1,
         25,
         {"start_level_d0_6", "start_level_d0_8", "start_level_d0_15", "start_level_d0_19",
          "start_level_d0_25"}},
        {&AppEventTracker::LogStartLevelFunnel, 2, 25, {}},
        {&AppEventTracker::LogFinishLevelFunnel, 1, 2, {}},
        {&AppEventTracker::LogFinishLevelFunnel, 1, 3, {"finish_level_d0_3"}},
        {&AppEventTracker::LogFinishLevelFunnel,
         1,
         15,
         {"finish_level_d0_3", "finish_level_d0_7", "finish_level_d0_15"}},
        {&AppEventTracker::LogFinishLevelFunnel, 0, 21, {}},
        {&AppEventTracker::LogForceAdsFunnel, 1, 1, {"watch_ads_force_ads_d0_1"}},
        {&AppEventTracker::LogForceAdsFunnel,
         1,
         4,
         {"watch_ads_force_ads_d0_1", "watch_ads_force_ads_d0_2", "watch_ads_force_ads_d0_4"}},
        {&AppEventTracker::LogForceAdsFunnel,
         1,
         17,
         {"watch_ads_force_ads_d0_1", "watch_ads_force_ads_d0_2", "watch_ads_force_ads_d0_4",
          "watch_ads_force_ads_d0_5", "watch_ads_force_ads_d0_10", "watch_ads_force_ads_d0_17"}},
        {&AppEventTracker::LogForceAdsFunnel, 3, 17, {}},
    };
    for (const Case& c : cases) {
        ClearEvents();
        Profile().dayActive = c.dayActive;
        c.push(c.n);
        EXPECT_EQ(Events(), c.events) << "day " << c.dayActive << ", n " << c.n;
    }
}

TEST_F(AppEventTrackerTest, AnUnavailableServiceLeavesAnalyticsOffAndFetchesNothing) {
    // Has to come before Start, since the dependency check runs during start-up.
    services::AnalyticsApp::SetDependencyStatus(services::DependencyStatus::UnavailableDisabled);
    Start(5);
    EXPECT_FALSE(Analytics::Tracker::IsReady());
    EXPECT_EQ(
        log.CountContaining("Could not resolve all analytics dependencies: UnavailableDisabled"),
        1);
    // The failure is logged without a fetch being started, as the next check shows.
    EXPECT_EQ(log.CountContaining("remote config failed"), 1);
    EXPECT_EQ(log.CountContaining("Fetching data..."), 0);
    AppEventTracker::PushEvent_Force_Ads("home_play", true);
    AppEventTracker::LogEventML(ML_EVENT_TYPE::finish_level_d0_3);
    // The ad event is dropped because the tracker is not ready, while the ML event does not depend
    // on that.
    EXPECT_EQ(Events(), (std::vector<std::string>{"finish_level_d0_3"}));
}

TEST_F(AppEventTrackerTest, ReloadingTheFirstSceneKeepsOneTrackerThatStaysReady) {
    StartReady();
    auto* first = Analytics::TrackerController::Instance();
    // Loading scene 0 again creates a second start-up component, which must find the existing
    // tracker and not add another.
    engine().scenes().LoadScene(0);
    Run(2);
    auto trackers = engine::FindObjectsOfType<Analytics::TrackerController>();
    ASSERT_EQ(trackers.size(), 1u);
    // The same pointer shows that the tracker survived the scene change and was not destroyed and
    // rebuilt.
    EXPECT_EQ(trackers[0], first);
    EXPECT_TRUE(Analytics::Tracker::IsReady());

    // A tracker placed in a scene by hand removes itself.
    engine::Node::Create("Stray")->AddComponent<Analytics::TrackerController>();
    // The stray component is gone after a single frame, and the shared instance still points to
    // the first tracker.
    Run(1);
    EXPECT_EQ(engine::FindObjectsOfType<Analytics::TrackerController>().size(), 1u);
    EXPECT_EQ(Analytics::TrackerController::Instance(), first);
}

}  // namespace
}  // namespace game::test
