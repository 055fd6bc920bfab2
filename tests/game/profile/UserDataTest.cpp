#include <climits>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/SqlitePrefsStore.h"
#include "game/profile/JsonWriter.h"
#include "tests/game/profile/ProfileTestSupport.h"
#include "tests/support/TempDir.h"

namespace game::test {
namespace {

// Builds a JSON list without spaces, as the writer does: Falses(3) gives [false,false,false].
std::string Falses(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += i ? ",false" : "false";
    return s + "]";
}

TEST_F(ProfileTest, FirstStartWritesTheWholeDocumentInStoredOrder) {
    ASSERT_TRUE(UserData::Load(false));
    ASSERT_TRUE(UserData::Save());

    // Compared as exact text, so key order, spacing and number format are all fixed here. A field
    // added to the saved profile has to be added at its place in this string.
    const std::string expected =
        R"({"name":"Me","level":1,"levelTrack":1,"levelRamp":1,"cash":0,"diamond":0,)"
        R"("dayActive":1,"session":1,"rated":false,"lastActiveTime":"03/07/2024 14:05:09",)"
        R"("soundVolume":1.0,"musicVolume":1.0,"graphicQuality":1,"currentTrackSelected":0,)"
        R"("currentModeSelected":0,"numTrackUnlocked":1,"numTrackFallBreakUnlocked":0,)"
        R"("isFullBreakModeUnlocked":false,"currentCarSelected":0,"firstSkipCheckpoint":0,)"
        R"("listItemColorUnlocked":)" +
        Falses(20) +
        R"(,"adsData":{"removedAds":false,"interstitialImpression":0,"rewardedImpression":0,)"
        R"("rewardedAdCounters":[]},)"
        R"("carData":{"currentCarShownIndex":0,"selectedCarIds":["Uris"],"carIds":["Uris"]},)"
        R"("actorData":{"currentActorShownIndex":0,"selectedActorIds":["TPS_Halvard"],)"
        R"("actorIds":["TPS_Halvard"]},)"
        R"("tempData":{"musicGarageIndex":0,"musicTrackIndex":0,)"
        R"("forceBackHomeFromFirstSession":false,"receiveRewardIndex":-1,"dailyRewardLastDay":-1,)"
        R"("logEvent_FirstSessionLoadingCompleted":false,)"
        R"("logEvent_FirstSessionPlayHomeClicked":false,)"
        R"("logEvent_FirstSessionMapClicked":false,"logEvent_FirstSessionPlayGarageClicked":false,)"
        R"("showPopupRampModeUnlock":false,"showPopupFlyModeUnlock":false,"startLevelCount":0,)"
        R"("finishLevelCount":0},"progressData":{"recordedHighestHeight":0.0}})";
    EXPECT_EQ(Stored(), expected);

    // The per-car colour records exist in memory only.
    ASSERT_EQ(Profile().listCarDatas.size(), 16u);
    // A new profile has 16 car records with 20 unlock and 20 equip flags each, all false. None of
    // them appears in the text above.
    for (const auto& car : Profile().listCarDatas) {
        EXPECT_EQ(car.listItemColorUnlocked, std::vector<bool>(20, false));
        EXPECT_EQ(car.listItemColorEquip, std::vector<bool>(20, false));
    }
    // 2024 is a leap year, so February adds 29 days and 7 March is day 67.
    EXPECT_EQ(Profile().tempData.todayDayOfYear, 31 + 29 + 7);
    EXPECT_TRUE(Lines(engine::LogLevel::Warning).empty());
}

TEST_F(ProfileTest, EverySetFieldSurvivesSaveAndLoad) {
    ASSERT_TRUE(UserData::Load(false));
    UserData& p = Profile();
    // The quotes must be escaped in JSON and the last two bytes form one UTF-8 letter, so the name
    // checks both on the way out and back.
    p.name = "Ola \"the\" driver \xC3\xB8";
    p.level = 4;
    p.levelTrack = 9;
    p.levelRamp = 3;
    p.cash = 123456;
    p.diamond = -7;
    p.rated = true;
    p.soundVolume = 0.7f;
    p.musicVolume = 0.25f;
    p.graphicQuality = 0;
    p.currentTrackSelected = 3;
    p.currentModeSelected = GameMode::FallBreak;
    p.numTrackUnlocked = 12;
    p.numTrackFallBreakUnlocked = 2;
    p.isFullBreakModeUnlocked = true;
    p.currentCarSelected = 5;
    p.firstSkipCheckpoint = 1;
    p.listItemColorUnlocked[3] = true;
    p.adsData.removedAds = true;
    p.adsData.interstitialImpression = 11;
    p.adsData.rewardedImpression = 12;
    p.adsData.rewardedAdCounters = {{"car_3", 2}, {"car_9", 1}};
    p.carData.currentCarShownIndex = 2;
    p.carData.AddCar("car_3");
    p.actorData.currentActorShownIndex = 1;
    p.actorData.AddActor("TPS_Other");
    p.tempData.musicGarageIndex = 1;
    p.tempData.musicTrackIndex = 2;
    p.tempData.forceBackHomeFromFirstSession = true;
    p.tempData.receiveRewardIndex = 3;
    // One less than today's 67, so a load that reset this field or filled it with the current day
    // would show in the comparison.
    p.tempData.dailyRewardLastDay = 66;
    p.tempData.logEvent_FirstSessionLoadingCompleted = true;
    p.tempData.logEvent_FirstSessionPlayHomeClicked = true;
    p.tempData.logEvent_FirstSessionMapClicked = true;
    p.tempData.logEvent_FirstSessionPlayGarageClicked = true;
    p.tempData.showPopupRampModeUnlock = true;
    p.tempData.showPopupFlyModeUnlock = true;
    p.tempData.startLevelCount = 30;
    p.tempData.finishLevelCount = 20;
    p.progressData.recordedHighestHeight = 123.4f;
    ASSERT_TRUE(UserData::Save());
    const std::string saved = Stored();
    // 0.7f is really about 0.699999988. The writer has to print the short form that reads back as
    // the same float, not the digits of the value widened to double.
    EXPECT_NE(saved.find("\"soundVolume\":0.7,"), std::string::npos) << saved;

    // Clears the live profile, so the values compared below can only come from the stored text.
    UserData::ResetForTests();
    ASSERT_TRUE(UserData::Load(false));
    EXPECT_EQ(Profile().session, 2);
    Profile().session = 1;  // the only field a load changes here (same day, levelTrack > level)
    // Comparing the whole text again covers each saved field at once. The time stamp matches too,
    // because the clock has not moved since the save.
    EXPECT_EQ(JsonWriter::Dump(Profile().ToJson()), saved);
    EXPECT_TRUE(Profile().listCarDatas.empty());
    EXPECT_TRUE(Lines(engine::LogLevel::Warning).empty());
}

// What a stored document loads as. The clock is 07 Mar 2024 14:05:09 UTC.
struct StoredCase {
    const char* name;
    std::string stored;
    std::function<void(const UserData&)> check;
    // Counts log lines, not bad fields: a document with several unusable values still gives one
    // warning.
    std::size_t warnings = 0;
    int localOffsetSeconds = 0;

    // GoogleTest prints the parameter when a case fails; with this it shows the name rather than
    // raw bytes.
    friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

class StoredDocument : public ProfileTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredDocument, LoadsAs) {
    const StoredCase& c = GetParam();
    // Must be set before the load, which works out today's day of the year from local time.
    engine::WallClock::SetLocalOffsetOverride(c.localOffsetSeconds);
    engine::Prefs::SetString(UserData::kPrefsKey, c.stored);
    ASSERT_TRUE(UserData::Load(false));
    c.check(Profile());
    // An exact count, so a case that expects none also fails when a harmless document starts to
    // warn.
    EXPECT_EQ(Lines(engine::LogLevel::Warning).size(), c.warnings);
    // A readable document is never moved aside.
    EXPECT_FALSE(engine::Prefs::HasKey(UserData::kBackupPrefsKey));
    EXPECT_TRUE(Profile().listCarDatas.empty());
}

using Ids = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Profile, StoredDocument,
    ::testing::Values(
        StoredCase{"SameUtcDayCountsSessionNotDay",
                   R"({"dayActive":4,"session":9,"lastActiveTime":"03/07/2024 00:00:01"})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.dayActive, 4);
                       EXPECT_EQ(p.session, 10);
                   }},
        StoredCase{"LaterUtcDayCountsOneDayHoweverManyPassed",
                   R"({"dayActive":4,"session":9,"lastActiveTime":"01/15/2023 23:59:59"})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.dayActive, 5);
                       EXPECT_EQ(p.session, 10);
                   }},
        StoredCase{"PreviousUtcDayCountsEvenWithinOneHour",
                   R"({"dayActive":4,"lastActiveTime":"03/06/2024 23:59:59"})",
                   [](const UserData& p) { EXPECT_EQ(p.dayActive, 5); }},
        // Local time is already 08 Mar; the UTC dates are the same.
        StoredCase{"DayComparesUtcDatesNotLocalOnes",
                   R"({"dayActive":4,"lastActiveTime":"03/07/2024 00:10:00"})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.dayActive, 4);
                       EXPECT_EQ(p.tempData.todayDayOfYear, 31 + 29 + 8);
                   },
                   0, 10 * 3600},
        StoredCase{"OneDigitFieldsParse", R"({"dayActive":4,"lastActiveTime":"3/7/2024 1:05:09"})",
                   [](const UserData& p) { EXPECT_EQ(p.dayActive, 4); }},
        StoredCase{"UnparseableTimeRaisesZeroDaysToOne",
                   R"({"dayActive":0,"lastActiveTime":"2024-03-01T10:00:00"})",
                   [](const UserData& p) { EXPECT_EQ(p.dayActive, 1); }},
        StoredCase{"UnparseableTimeKeepsOtherDayCounts",
                   R"({"dayActive":5,"lastActiveTime":"02/30/2024 10:00:00"})",
                   [](const UserData& p) { EXPECT_EQ(p.dayActive, 5); }},
        StoredCase{"FarFutureYearIsAnotherDay",
                   R"({"dayActive":5,"lastActiveTime":"03/07/6024 14:05:09"})",
                   [](const UserData& p) { EXPECT_EQ(p.dayActive, 6); }},
        StoredCase{"OutOfRangeTimeFieldsDoNotParse",
                   R"({"dayActive":5,"lastActiveTime":"13/07/2024 24:05:09"})",
                   [](const UserData& p) { EXPECT_EQ(p.dayActive, 5); }},
        StoredCase{"TrailingTextMakesTimeUnparseable",
                   R"({"dayActive":5,"lastActiveTime":"03/01/2024 10:00:00 PM"})",
                   [](const UserData& p) { EXPECT_EQ(p.dayActive, 5); }},
        StoredCase{"LevelRaisesLevelTrack", R"({"level":7,"levelTrack":3})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.levelTrack, 7);
                       EXPECT_EQ(p.level, 7);
                   }},
        StoredCase{"LowerLevelLeavesLevelTrack", R"({"level":2,"levelTrack":5})",
                   [](const UserData& p) { EXPECT_EQ(p.levelTrack, 5); }},
        StoredCase{"OldCarIdsAreRenamedInBothLists",
                   R"({"carData":{"carIds":["C-220","C_070"],"selectedCarIds":["C_070","C-220"]}})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.carData.carIds, (Ids{"car_1", "car_14"}));
                       EXPECT_EQ(p.carData.selectedCarIds, (Ids{"car_14", "car_1"}));
                   }},
        StoredCase{"UnknownAndCaseDifferentCarIdsStay",
                   R"({"carData":{"carIds":["Uris","C-999","c-220","C-220 "]}})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.carData.carIds, (Ids{"Uris", "C-999", "c-220", "C-220 "}));
                       EXPECT_EQ(p.carData.selectedCarIds, (Ids{"Uris"}));
                   }},
        StoredCase{"MissingKeysKeepConstructorDefaults", "{}",
                   [](const UserData& p) {
                       EXPECT_EQ(p.name, "Me");
                       EXPECT_EQ(p.levelTrack, 1);
                       EXPECT_EQ(p.numTrackUnlocked, 1);
                       EXPECT_EQ(p.soundVolume, 1.0f);
                       EXPECT_EQ(p.graphicQuality, 1);
                       EXPECT_EQ(p.tempData.receiveRewardIndex, -1);
                       EXPECT_EQ(p.tempData.dailyRewardLastDay, -1);
                       EXPECT_EQ(p.session, 1);
                       EXPECT_EQ(p.dayActive, 1);
                       // Only a new profile gets the colour flags.
                       EXPECT_TRUE(p.listItemColorUnlocked.empty());
                       EXPECT_EQ(p.carData.carIds, (Ids{"Uris"}));
                       EXPECT_EQ(p.actorData.actorIds, (Ids{"TPS_Halvard"}));
                       EXPECT_EQ(p.actorData.selectedActorIds, (Ids{"TPS_Halvard"}));
                   }},
        StoredCase{"UnknownKeysAreIgnored", R"({"cash":5,"futureField":{"a":[1,2]},"x":null})",
                   [](const UserData& p) { EXPECT_EQ(p.cash, 5); }},
        StoredCase{
            "WrongTypedFieldKeepsDefaultOthersLoad",
            R"({"cash":"100","diamond":5,"rated":1,"name":null,"carData":{"carIds":"Uris"}})",
            [](const UserData& p) {
                EXPECT_EQ(p.cash, 0);
                EXPECT_EQ(p.diamond, 5);
                EXPECT_FALSE(p.rated);
                EXPECT_EQ(p.name, "Me");
                EXPECT_EQ(p.carData.carIds, (Ids{"Uris"}));
            },
            1},
        StoredCase{"OutOfRangeNumbersKeepDefaults",
                   R"({"cash":3000000000,"diamond":-2147483649,"level":1e300,)"
                   R"("currentModeSelected":2,"soundVolume":1.5,"musicVolume":-1e300,)"
                   R"("graphicQuality":7,"progressData":{"recordedHighestHeight":1e39},)"
                   R"("numTrackUnlocked":18446744073709551615,"currentCarSelected":2147483647})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.cash, 0);
                       EXPECT_EQ(p.diamond, 0);
                       EXPECT_EQ(p.level, 1);
                       EXPECT_EQ(p.currentModeSelected, GameMode::Track);
                       EXPECT_EQ(p.soundVolume, 1.0f);
                       EXPECT_EQ(p.musicVolume, 1.0f);
                       EXPECT_EQ(p.graphicQuality, 1);
                       EXPECT_EQ(p.progressData.recordedHighestHeight, 0.0f);
                       EXPECT_EQ(p.numTrackUnlocked, 1);
                       EXPECT_EQ(p.currentCarSelected, 0);
                   },
                   1},
        // Indices are used to pick from lists and have one added to them: past any list, or
        // below it, they keep their defaults (one line names them all).
        StoredCase{"IndicesPastTheirListsKeepDefaults",
                   R"({"currentTrackSelected":2147483647,"currentCarSelected":256,)"
                   R"("numTrackUnlocked":100,"numTrackFallBreakUnlocked":2147483647,)"
                   R"("firstSkipCheckpoint":2,"carData":{"currentCarShownIndex":2147483647},)"
                   R"("tempData":{"receiveRewardIndex":2147483647,"dailyRewardLastDay":367}})",
                   [](const UserData& p) {
                       const UserData defaults;
                       EXPECT_EQ(p.currentTrackSelected, 0);
                       EXPECT_EQ(p.currentCarSelected, 0);
                       EXPECT_EQ(p.numTrackUnlocked, defaults.numTrackUnlocked);
                       EXPECT_EQ(p.numTrackFallBreakUnlocked, defaults.numTrackFallBreakUnlocked);
                       EXPECT_EQ(p.firstSkipCheckpoint, 0);
                       EXPECT_EQ(p.carData.currentCarShownIndex, 0);
                       EXPECT_EQ(p.tempData.receiveRewardIndex, -1);
                       EXPECT_EQ(p.tempData.dailyRewardLastDay, -1);
                   },
                   1},
        StoredCase{"NegativeIndicesKeepDefaults",
                   R"({"currentTrackSelected":-5,"currentCarSelected":-1,"numTrackUnlocked":-1,)"
                   R"("carData":{"currentCarShownIndex":-3},"tempData":{"receiveRewardIndex":-2}})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.currentTrackSelected, 0);
                       EXPECT_EQ(p.currentCarSelected, 0);
                       EXPECT_EQ(p.numTrackUnlocked, 1);
                       EXPECT_EQ(p.carData.currentCarShownIndex, 0);
                       EXPECT_EQ(p.tempData.receiveRewardIndex, -1);
                   },
                   1},
        StoredCase{"IndicesAtTheEndsOfTheirListsLoad",
                   R"({"currentTrackSelected":98,"currentCarSelected":255,"numTrackUnlocked":99,)"
                   R"("firstSkipCheckpoint":1,"tempData":{"receiveRewardIndex":6,)"
                   R"("dailyRewardLastDay":366}})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.currentTrackSelected, 98);
                       EXPECT_EQ(p.currentCarSelected, 255);
                       EXPECT_EQ(p.numTrackUnlocked, 99);
                       EXPECT_EQ(p.firstSkipCheckpoint, 1);
                       EXPECT_EQ(p.tempData.receiveRewardIndex, 6);
                       EXPECT_EQ(p.tempData.dailyRewardLastDay, 366);
                   }},
        StoredCase{"IntegralFloatIsAnIntFractionIsNot", R"({"cash":7.0,"diamond":7.5})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.cash, 7);
                       EXPECT_EQ(p.diamond, 0);
                   },
                   1},
        StoredCase{"CountersAtTheLimitStayThere",
                   R"({"session":2147483647,"dayActive":2147483647,)"
                   R"("lastActiveTime":"01/01/2024 00:00:00"})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.session, INT_MAX);
                       EXPECT_EQ(p.dayActive, INT_MAX);
                   }},
        StoredCase{"ListElementsOfTheWrongTypeAreSkipped",
                   R"({"listItemColorUnlocked":[true,0,false,"x"],)"
                   R"("carData":{"carIds":["car_1",5,null,"C_010",["car_9"]]},)"
                   R"("adsData":{"rewardedAdCounters":[{"id":"car_3","count":2},7,)"
                   R"({"id":"car_4","count":"3"}]}})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.listItemColorUnlocked, (std::vector<bool>{true, false}));
                       EXPECT_EQ(p.carData.carIds, (Ids{"car_1", "car_2"}));
                       ASSERT_EQ(p.adsData.rewardedAdCounters.size(), 2u);
                       EXPECT_EQ(p.adsData.GetRewardedAdsCount("car_3"), 2);
                       EXPECT_EQ(p.adsData.rewardedAdCounters[1].id, "car_4");
                       EXPECT_EQ(p.adsData.rewardedAdCounters[1].count, 0);
                   },
                   1},
        StoredCase{"SubRecordOfTheWrongTypeIsANewRecord",
                   R"({"cash":9,"carData":[],"tempData":5,"adsData":"none"})",
                   [](const UserData& p) {
                       EXPECT_EQ(p.cash, 9);
                       EXPECT_EQ(p.carData.carIds, (Ids{"Uris"}));
                       EXPECT_EQ(p.tempData.receiveRewardIndex, -1);
                       EXPECT_FALSE(p.adsData.removedAds);
                   },
                   1},
        StoredCase{"NestingUpToTheLimitLoads",
                   R"({"cash":3,"x":)" + std::string(31, '[') + std::string(31, ']') + "}",
                   [](const UserData& p) { EXPECT_EQ(p.cash, 3); }},
        StoredCase{"LastKeyOfADuplicateWins", R"({"cash":1,"cash":2})",
                   [](const UserData& p) { EXPECT_EQ(p.cash, 2); }}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

// Stored text that is no profile at all: the text is kept aside and a new profile starts.
struct UnreadableCase {
    const char* name;
    // A std::string rather than a C string, because one case contains a zero byte.
    std::string stored;

    friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableDocument : public ProfileTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableDocument, IsKeptAsideAndANewProfileStarts) {
    const std::string& text = GetParam().stored;
    engine::Prefs::SetString(UserData::kPrefsKey, text);
    // Remembered so that the test can tell a commit made by the load from earlier ones. An
    // uncommitted backup could be lost if the process ended.
    int flushesBefore = store_->flushCount();

    ASSERT_TRUE(UserData::Load(false));
    EXPECT_EQ(engine::Prefs::GetString(UserData::kBackupPrefsKey), text);
    EXPECT_GT(store_->flushCount(), flushesBefore) << "the backup must be committed at once";
    EXPECT_EQ(Lines(engine::LogLevel::Warning).size(), 1u);
    EXPECT_EQ(Profile().session, 1);
    EXPECT_EQ(Profile().dayActive, 1);
    // The full set of colour records shows that the new-profile path ran, not the path that fills
    // gaps in a loaded document.
    EXPECT_EQ(Profile().listCarDatas.size(), 16u);
    EXPECT_EQ(Profile().listItemColorUnlocked.size(), 20u);
    EXPECT_EQ(Profile().carData.carIds, (Ids{"Uris"}));

    // The next save replaces the document but not the kept text.
    ASSERT_TRUE(UserData::Save());
    // Shows that the unreadable text under the main key has really been replaced by a JSON object.
    EXPECT_TRUE(nlohmann::json::parse(Stored(), nullptr, false).is_object());
    EXPECT_EQ(engine::Prefs::GetString(UserData::kBackupPrefsKey), text);
}

// Together with the accepted case above this brackets the depth limit: 31 lists inside the object
// load, 33 do not. The 100000 brackets make sure that depth is stopped early, since a parser that
// recursed for each one could run out of stack. BinaryGarbage passes its length because its first
// byte is zero and would otherwise end the string. In the UTF-8 case, C3 needs a continuation byte
// and 28 is not one.
INSTANTIATE_TEST_SUITE_P(
    Profile, UnreadableDocument,
    ::testing::Values(UnreadableCase{"NotJson", R"({"name":"Me","cash":)"},
                      UnreadableCase{"BinaryGarbage", std::string("\x00\xff\xfe{", 4)},
                      UnreadableCase{"ArrayInsteadOfObject", R"([{"cash":5}])"},
                      UnreadableCase{"Null", "null"}, UnreadableCase{"Number", "42"},
                      UnreadableCase{"InvalidUtf8InString", "{\"name\":\"\xC3\x28\"}"},
                      UnreadableCase{"TrailingGarbage", R"({"cash":5} x)"},
                      UnreadableCase{"TooDeep", R"({"cash":3,"x":)" + std::string(33, '[') +
                                                    std::string(33, ']') + "}"},
                      UnreadableCase{"VeryDeep", std::string(100000, '[')}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

std::vector<std::string> BrokenDocumentKeys() {
    std::vector<std::string> keys;
    std::string list = engine::Prefs::GetString(UserData::kBrokenListPrefsKey);
    for (std::size_t start = 0, end; (end = list.find('\n', start)) != std::string::npos;
         start = end + 1)
        keys.push_back(list.substr(start, end - start));
    return keys;
}

// Two broken profiles a second: each is kept under its time, the oldest go beyond the bound.
TEST_F(ProfileTest, BrokenProfilesInARowAreEachKeptWithTheirTime) {
    const int total = UserData::kKeptBrokenDocuments + 2;
    for (int i = 0; i < total; ++i) {
        engine::WallClock::SetOverride(Utc(2024, 3, 7, 14, 5, i / 2));
        engine::Prefs::SetString(UserData::kPrefsKey, "broken " + std::to_string(i));
        ASSERT_TRUE(UserData::Load(true));
        ASSERT_TRUE(UserData::Save());
    }
    std::vector<std::string> keys = BrokenDocumentKeys();
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(UserData::kKeptBrokenDocuments));
    EXPECT_EQ(keys[0], "user_data_broken_2024-03-07T14:05:01Z");
    EXPECT_EQ(keys[1], "user_data_broken_2024-03-07T14:05:01Z-2");
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(engine::Prefs::GetString(keys[i]), "broken " + std::to_string(i + 2)) << keys[i];
    EXPECT_FALSE(engine::Prefs::HasKey("user_data_broken_2024-03-07T14:05:00Z"));
    EXPECT_FALSE(engine::Prefs::HasKey("user_data_broken_2024-03-07T14:05:00Z-2"));
    EXPECT_EQ(engine::Prefs::GetString(UserData::kBackupPrefsKey),
              "broken " + std::to_string(total - 1));
    EXPECT_EQ(CountLines("user_data is not a readable profile (8 bytes); kept it under "
                         "user_data_broken_2024-03-07T14:05:04Z-2 and started a new profile"),
              1u);
}

// A backup of an earlier version, or one whose list was lost, is not written over.
TEST_F(ProfileTest, ABackupOutsideTheListJoinsItBeforeTheNextBrokenProfile) {
    engine::Prefs::SetString(UserData::kBackupPrefsKey, "from before");
    engine::Prefs::SetString(UserData::kBrokenListPrefsKey, "user_data_broken_gone\nnot a key\n");
    engine::Prefs::SetString(UserData::kPrefsKey, "broken now");
    ASSERT_TRUE(UserData::Load(false));
    std::vector<std::string> keys = BrokenDocumentKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(engine::Prefs::GetString(keys[0]), "from before");
    EXPECT_EQ(engine::Prefs::GetString(keys[1]), "broken now");
    EXPECT_EQ(keys[1], "user_data_broken_2024-03-07T14:05:09Z-2");
    EXPECT_EQ(engine::Prefs::GetString(UserData::kBackupPrefsKey), "broken now");
}

TEST_F(ProfileTest, EmptyStoredTextIsANewProfileWithoutBackup) {
    // An empty text has nothing worth keeping, so it counts as no document at all instead of an
    // unreadable one.
    engine::Prefs::SetString(UserData::kPrefsKey, "");
    ASSERT_TRUE(UserData::Load(false));
    EXPECT_FALSE(engine::Prefs::HasKey(UserData::kBackupPrefsKey));
    EXPECT_TRUE(Lines(engine::LogLevel::Warning).empty());
    EXPECT_EQ(Profile().listCarDatas.size(), 16u);
}

TEST_F(ProfileTest, LoadRunsOnceUnlessForced) {
    ASSERT_TRUE(UserData::Load(false));
    UserData* first = UserData::Current();
    ASSERT_TRUE(UserData::Save());
    // Changes the stored text behind the loaded profile, so a second read would be visible as 77
    // cash.
    engine::Prefs::SetString(UserData::kPrefsKey, R"({"session":40,"cash":77})");

    // False means nothing was loaded here; it does not signal an error.
    EXPECT_FALSE(UserData::Load(false));
    EXPECT_EQ(Profile().session, 1);
    EXPECT_EQ(Profile().cash, 0);

    EXPECT_TRUE(UserData::Load(true));
    // The forced load counts as a start as well, so the stored 40 becomes 41.
    EXPECT_EQ(Profile().session, 41);
    EXPECT_EQ(Profile().cash, 77);
    EXPECT_TRUE(Profile().listCarDatas.empty());
    // The forced load refills the same object, so code that holds this pointer sees the new
    // values.
    EXPECT_EQ(UserData::Current(), first) << "pointers held to the profile stay valid";
}

TEST_F(ProfileTest, SaveBeforeLoadDoesNothing) {
    EXPECT_FALSE(UserData::IsLoaded());
    // Saving now would put default values over whatever is stored, so the call is refused and
    // nothing is written or flushed.
    EXPECT_FALSE(UserData::Save());
    EXPECT_FALSE(engine::Prefs::HasKey(UserData::kPrefsKey));
    EXPECT_EQ(store_->flushCount(), 0);
}

TEST_F(ProfileTest, SaveStampsTheCurrentUtcTime) {
    ASSERT_TRUE(UserData::Load(false));
    // Local time would be 15:59:58, so a stamp taken from the local clock would fail the
    // comparison below.
    engine::WallClock::SetLocalOffsetOverride(-8 * 3600);
    engine::WallClock::SetOverride(Utc(2025, 12, 31, 23, 59, 58));
    ASSERT_TRUE(UserData::Save());
    // The save updates the live profile too, not just the text it writes.
    EXPECT_EQ(Profile().lastActiveTime, "12/31/2025 23:59:58");
    EXPECT_NE(Stored().find(R"("lastActiveTime":"12/31/2025 23:59:58")"), std::string::npos);
}

TEST_F(ProfileTest, FailedCommitIsLoggedAndTheProfileKept) {
    auto owned = std::make_unique<FailingStore>();
    // Taken before the move, because the test has to switch failFlush after Prefs owns the store.
    FailingStore* store = owned.get();
    // This replaces the store from SetUp, so store_ no longer points at the installed one.
    engine::Prefs::Install(std::move(owned));
    ASSERT_TRUE(UserData::Load(false));
    Profile().cash = 500;

    EXPECT_FALSE(UserData::Save());
    EXPECT_EQ(Lines(engine::LogLevel::Error).size(), 1u);
    EXPECT_EQ(Profile().cash, 500);

    // The same save succeeds once commits work again, and the 500 is still there because the
    // failure did not touch the live profile.
    store->failFlush = false;
    EXPECT_TRUE(UserData::Save());
    EXPECT_NE(store->committed.find(R"("cash":500)"), std::string::npos);
}

TEST_F(ProfileTest, TodayIsTheLocalDayOfTheYear) {
    struct Case {
        int offsetSeconds;
        int expectedDay;
    };
    // 31 Dec 2024 (a leap year) 20:00 UTC.
    for (Case c : {Case{0, 366}, Case{5 * 3600, 1}, Case{-5 * 3600, 366}, Case{-21 * 3600, 365}}) {
        // The offsets move 20:00 on day 366 to 01:00 on 1 January (day 1), to 15:00 on the same
        // day (366) and to 23:00 on 30 December (365).
        UserData::ResetForTests();
        engine::WallClock::SetOverride(Utc(2024, 12, 31, 20, 0, 0));
        engine::WallClock::SetLocalOffsetOverride(c.offsetSeconds);
        ASSERT_TRUE(UserData::Load(true));
        EXPECT_EQ(Profile().tempData.todayDayOfYear, c.expectedDay) << c.offsetSeconds;
    }
}

TEST_F(ProfileTest, EncryptionStepsLeaveTheTextAsItIs) {
    const std::string text = R"({"cash":1})";
    // Both steps hand back the text byte for byte, so what went through one reads the same after
    // the other.
    EXPECT_EQ(UserData::EncryptData(text, "key"), text);
    EXPECT_EQ(UserData::DecryptData(text, "key"), text);
}

// A profile row of a type this game does not know (a newer game's, say) loads as a new
// profile, whose first save keeps the row beside it.
TEST_F(ProfileTest, AStoredProfileOfAnUnknownTypeIsKeptBesideTheNewOne) {
    engine::test::TempDir dir;
    std::string path = dir.File("prefs.db");
    ASSERT_NE(engine::SqlitePrefsStore::Open(path), nullptr);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "INSERT INTO prefs VALUES('user_data', 9, '{\"cash\":500}')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    engine::Prefs::Install(engine::SqlitePrefsStore::Open(path));
    ASSERT_TRUE(UserData::Load(false));
    EXPECT_EQ(Profile().cash, 0);
    ASSERT_TRUE(UserData::Save());

    std::map<std::string, std::string> rows;
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT key, type, value FROM prefs", -1, &s, nullptr),
              SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            std::to_string(sqlite3_column_int(s, 1)) + ":" +
            reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    sqlite3_finalize(s);
    sqlite3_close(raw);
    engine::Prefs::Install(nullptr);
    EXPECT_EQ(rows["user_data.kept-1709820309"], "9:{\"cash\":500}");
    EXPECT_EQ(rows["user_data"].rfind("0:{", 0), 0u);
}

}  // namespace
}  // namespace game::test
