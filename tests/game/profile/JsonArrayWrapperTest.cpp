/*
 * Pins down the JSON form used for lists: an object whose Items key holds the array. Writing and
 * reading are checked as a round trip, and reading is then given unsuitable elements and
 * unsuitable texts. An element that does not fit is dropped without losing its neighbours, and a
 * text that is no wrapper gives an empty list and no exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/JsonArrayWrapper.h"
#include "game/profile/RewardedAdCounter.h"

namespace game::test {
namespace {

TEST(ProfileJsonArrayWrapper, RecordsRoundTripUnderItems) {
    // The second id contains quotes, which must be escaped on the way out and restored on the way
    // in. An empty id and a negative count are ordinary values here and must survive too.
    std::vector<RewardedAdCounter> counters = {{"car_3", 2}, {"car_\"9\"", -1}, {"", 0}};
    std::string text = JsonArrayWrapper<RewardedAdCounter>::ToJson(counters);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind(R"({"Items":[{)", 0), 0u) << text;
    auto back = JsonArrayWrapper<RewardedAdCounter>::FromJson(text);
    ASSERT_EQ(back.size(), counters.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].id, counters[i].id);
        EXPECT_EQ(back[i].count, counters[i].count);
    }
}

TEST(ProfileJsonArrayWrapper, PrettyPrintIsTheSameDocument) {
    std::vector<int> values = {1, 2, 3};
    std::string compact = JsonArrayWrapper<int>::ToJson(values);
    std::string pretty = JsonArrayWrapper<int>::ToJson(values, true);
    EXPECT_EQ(compact, R"({"Items":[1,2,3]})");
    EXPECT_NE(pretty.find('\n'), std::string::npos);
    // Compared as parsed documents because the two texts differ in white space.
    EXPECT_EQ(nlohmann::json::parse(pretty), nlohmann::json::parse(compact));
    EXPECT_EQ(JsonArrayWrapper<int>::FromJson(pretty), values);
    EXPECT_EQ(JsonArrayWrapper<int>::ToJson({}), R"({"Items":[]})");
}

// Fitting means the right JSON type and a value in range. Of the integers only 1 and 5 remain, as
// 3000000000 exceeds the 32-bit limit of 2147483647 and 2.5 is not whole. A float list accepts the
// integer 2 but drops 1e39, which is beyond the float range.
TEST(ProfileJsonArrayWrapper, ElementsThatDoNotFitAreSkipped) {
    EXPECT_EQ(JsonArrayWrapper<int>::FromJson(
                  R"({"Items":[1,"2",3000000000,-3000000000,2.5,null,[4],5]})"),
              (std::vector<int>{1, 5}));
    EXPECT_EQ(JsonArrayWrapper<float>::FromJson(R"({"Items":[1.5,1e39,true,2]})"),
              (std::vector<float>{1.5f, 2.0f}));
    EXPECT_EQ(JsonArrayWrapper<std::string>::FromJson(R"({"Items":["a",1,"b"]})"),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(JsonArrayWrapper<bool>::FromJson(R"({"Items":[true,1,false]})"),
              (std::vector<bool>{true, false}));
    auto counters = JsonArrayWrapper<RewardedAdCounter>::FromJson(
        R"({"Items":[{"id":"a","count":"x"},3,{"id":"b","count":4}]})");
    // Records are judged more gently than numbers: an object with an unreadable count is kept with
    // count 0, and only the bare 3 is dropped, so two of three remain.
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0].count, 0);
    EXPECT_EQ(counters[1].id, "b");
}

TEST(ProfileJsonArrayWrapper, TextThatIsNoWrapperGivesNothing) {
    for (const char* text :
         {"", "not json", "[1,2]", R"({"items":[1]})", R"({"Items":5})", R"({"Items":[1)"}) {
        EXPECT_TRUE(JsonArrayWrapper<int>::FromJson(text).empty()) << text;
    }
    // Well-formed text whose single element is an array nested 40 deep. However it is turned down,
    // no integer may come out.
    std::string deep = R"({"Items":[)" + std::string(40, '[') + std::string(40, ']') + "]}";
    EXPECT_TRUE(JsonArrayWrapper<int>::FromJson(deep).empty());
}

}  // namespace
}  // namespace game::test
