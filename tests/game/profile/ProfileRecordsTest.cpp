/*
 * Exercises the small records a profile is made of directly, without loading a profile. Cars and
 * drivers each keep a list of what is owned and a shorter one of recent picks; an add feeds both
 * and trims the second from its front. Ad counters are looked up by exact id and log a line when
 * one is created, so their tests use the fixture that captures the log. The daily reward compares
 * two day numbers, and a claim copies today's into the last one.
 */
#include <climits>
#include <string>
#include <vector>

#include "game/profile/ActorData.h"
#include "game/profile/AdsData.h"
#include "game/profile/CarData.h"
#include "game/profile/GameMode.h"
#include "game/profile/TempData.h"
#include "tests/game/profile/ProfileTestSupport.h"

namespace game::test {
namespace {

using Ids = std::vector<std::string>;

TEST(ProfileCarData, SeventhCarDropsTheOldestSelectedAndKeepsAllOwned) {
    CarData cars;
    cars.OnAfterDeserialize();  // owns "Uris", as every profile does
    for (const char* id : {"car_1", "car_2", "car_3", "car_4", "car_5"}) cars.AddCar(id);
    EXPECT_EQ(cars.selectedCarIds.size(), 6u);

    // The selection holds six: Uris and car_1 to car_5. Adding car_6 pushes out Uris, which stays
    // in the owned list.
    cars.AddCar("car_6");
    EXPECT_EQ(cars.selectedCarIds, (Ids{"car_1", "car_2", "car_3", "car_4", "car_5", "car_6"}));
    EXPECT_EQ(cars.carIds, (Ids{"Uris", "car_1", "car_2", "car_3", "car_4", "car_5", "car_6"}));

    cars.AddCar("car_7");
    EXPECT_EQ(cars.selectedCarIds.front(), "car_2");
    EXPECT_EQ(cars.selectedCarIds.back(), "car_7");
    EXPECT_EQ(cars.carIds.size(), 8u);
}

TEST(ProfileCarData, OwnedOrEmptyIdChangesNothing) {
    CarData cars;
    cars.carIds = {"Uris", "car_1"};
    cars.selectedCarIds = {"car_1"};
    // Uris is owned but not selected here, so this also shows that adding an owned car does not
    // select it.
    for (const char* id : {"Uris", "car_1", ""}) {
        cars.AddCar(id);
        EXPECT_EQ(cars.carIds, (Ids{"Uris", "car_1"})) << id;
        EXPECT_EQ(cars.selectedCarIds, (Ids{"car_1"})) << id;
    }
}

TEST(ProfileCarData, SelectedOverTheLimitFromStorageShrinksOnNextAdd) {
    CarData cars;
    cars.selectedCarIds = {"a", "b", "c", "d", "e", "f", "g", "h"};
    // Eight entries plus i make nine, so three leave from the front at once: a, b and c.
    cars.AddCar("i");
    EXPECT_EQ(cars.selectedCarIds, (Ids{"d", "e", "f", "g", "h", "i"}));
}

TEST(ProfileActorData, KeepsTheFourMostRecentDrivers) {
    ActorData actors;
    actors.OnAfterDeserialize();
    EXPECT_EQ(actors.actorIds, (Ids{"TPS_Halvard"}));
    // The second d2 neither repeats nor moves to the back, and the empty id is ignored.
    for (const char* id : {"d1", "d2", "d3", "d4", "d2", ""}) actors.AddActor(id);
    EXPECT_EQ(actors.selectedActorIds, (Ids{"d1", "d2", "d3", "d4"}));
    EXPECT_EQ(actors.actorIds, (Ids{"TPS_Halvard", "d1", "d2", "d3", "d4"}));
}

class ProfileAdsData : public ProfileTest {};

TEST_F(ProfileAdsData, CountersByIdCreateAddAndRemove) {
    AdsData ads;
    EXPECT_EQ(ads.GetRewardedAdsCount("car_3"), 0);

    ads.AddRewardedAdsCount("car_3", 1);
    EXPECT_EQ(CountLines("null reward"), 1u);
    ads.AddRewardedAdsCount("car_3", 2);
    ads.AddRewardedAdsCount("car_4", 5);
    EXPECT_EQ(CountLines("null reward"), 2u) << "only a new counter is reported";
    EXPECT_EQ(ads.GetRewardedAdsCount("car_3"), 3);
    EXPECT_EQ(ads.GetRewardedAdsCount("car_4"), 5);
    EXPECT_EQ(ads.GetRewardedAdsCount("CAR_3"), 0) << "ids compare exactly";

    ads.RemoveRewardedAdsCount("car_3");
    ads.RemoveRewardedAdsCount("missing");
    EXPECT_EQ(ads.GetRewardedAdsCount("car_3"), 0);
    EXPECT_EQ(ads.GetRewardedAdsCount("car_4"), 5);
    ASSERT_EQ(ads.rewardedAdCounters.size(), 1u);
}

TEST_F(ProfileAdsData, DuplicateIdsFromStorageUseAndRemoveTheFirst) {
    AdsData ads;
    ads.rewardedAdCounters = {{"x", 1}, {"x", 7}};
    EXPECT_EQ(ads.GetRewardedAdsCount("x"), 1);
    // Lookup stops at the first match, so 1 becomes 2, and the 7 only shows once the first entry
    // is removed.
    ads.AddRewardedAdsCount("x", 1);
    EXPECT_EQ(ads.rewardedAdCounters[0].count, 2);
    EXPECT_EQ(ads.rewardedAdCounters[1].count, 7);
    ads.RemoveRewardedAdsCount("x");
    EXPECT_EQ(ads.GetRewardedAdsCount("x"), 7);
}

TEST_F(ProfileAdsData, CountStopsAtTheIntLimit) {
    AdsData ads;
    ads.rewardedAdCounters = {{"x", INT_MAX - 1}};
    // INT_MAX - 1 plus 5 does not fit in an int, so the sum is held at INT_MAX.
    ads.AddRewardedAdsCount("x", 5);
    EXPECT_EQ(ads.GetRewardedAdsCount("x"), INT_MAX);
}

TEST(ProfileTempData, DailyRewardOpensOnEveryOtherDayAlsoAcrossTheNewYear) {
    struct Case {
        int lastDay;
        int today;
        bool available;
    };
    // Any difference opens the reward, not just a higher number: 40 to 39 counts too. That is what
    // lets 365 to 1 work at the new year.
    for (Case c : {Case{-1, 1, true}, Case{40, 40, false}, Case{40, 41, true}, Case{40, 39, true},
                   Case{365, 1, true}, Case{366, 1, true}, Case{1, 366, true}, Case{1, 1, false}}) {
        TempData t;
        t.dailyRewardLastDay = c.lastDay;
        t.todayDayOfYear = c.today;
        EXPECT_EQ(t.IsDailyRewardAvailable(), c.available) << c.lastDay << " " << c.today;
    }
}

TEST(ProfileTempData, ClaimAdvancesTheIndexAndClosesTheDay) {
    TempData t;
    t.todayDayOfYear = 40;
    ASSERT_TRUE(t.IsDailyRewardAvailable());
    t.OnReceiveDailyReward();
    EXPECT_EQ(t.receiveRewardIndex, 0);
    EXPECT_EQ(t.dailyRewardLastDay, 40);
    EXPECT_FALSE(t.IsDailyRewardAvailable());
    t.todayDayOfYear = 41;
    EXPECT_TRUE(t.IsDailyRewardAvailable());
    t.OnReceiveDailyReward();
    EXPECT_EQ(t.receiveRewardIndex, 1);
}

TEST(ProfileGameMode, NamesAndStoredValues) {
    EXPECT_EQ(GameModeName(GameMode::Track), "Track");
    EXPECT_EQ(GameModeName(GameMode::FallBreak), "FallBreak");
    // 5 matches neither mode, so the name falls back to its digits.
    EXPECT_EQ(GameModeName(static_cast<GameMode>(5)), "5");
    // Saved documents hold the mode as a number, so these values must stay as they are.
    EXPECT_EQ(static_cast<int>(GameMode::Track), 0);
    EXPECT_EQ(static_cast<int>(GameMode::FallBreak), 1);
}

}  // namespace
}  // namespace game::test
