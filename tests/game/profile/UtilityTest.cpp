#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include <nlohmann/json.hpp>

#include "game/profile/JsonWriter.h"
#include "game/profile/Utility.h"

namespace game::test {
namespace {

struct ConvertCase {
    double input;
    const char* expected;
};

TEST(ProfileUtility, ConvertAbbreviates) {
    const double inf = std::numeric_limits<double>::infinity();
    // The suffix is picked before rounding, so 999.5 becomes 1000 and 999999 becomes 1000K rather
    // than 1K and 1M. Ties go to the even digit: 2.5 gives 2 and 3.5 gives 4. Large negative
    // values such as -5000 get no suffix.
    for (ConvertCase c : {
             // The first entry must name its type, because the element type of the list is deduced
             // from it.
             ConvertCase{0, "0"},
             {-0.0, "0"},
             {-0.4, "0"},
             {0.5, "0"},
             {1.5, "2"},
             {2.5, "2"},
             {3.5, "4"},
             {999, "999"},
             {999.4, "999"},
             {999.5, "1000"},
             {-2.5, "-2"},
             {-5000, "-5000"},
             {-1e20, "-1E+20"},
             {1000, "1K"},
             {1049, "1K"},
             {1050, "1K"},  // 1.05 * 10 is exactly 10.5 as a double, which rounds to even
             {1500, "1.5K"},
             {12345, "12.3K"},
             {99950, "100K"},
             {100000, "100K"},
             {100500, "100K"},  // 100.5 rounds to even
             {101500, "102K"},
             {999999, "1000K"},
             {1e6, "1M"},
             {2500000, "2.5M"},
             {2147483647, "2.1B"},
             {1e12, "1T"},
             {999.96e12, "1000T"},
             {1e15, "1aa"},
             {1e18, "1ab"},
             {1.5e18, "1.5ab"},
             {1e90, "1az"},
             {1e93, "1000.0000000000001"},  // past "az" no suffix fits
             {inf, "Infinity"},
             {-inf, "-Infinity"},
             {std::nan(""), "NaN"},
         }) {
        EXPECT_EQ(Utility::Convert(c.input), c.expected) << c.input;
    }
}

TEST(ProfileUtility, SuffixesByPowerOfAThousand) {
    // Index i stands for 1000 to the power i + 1, so index 3 is 1e12 and index 29 is 1e90. The
    // assert stops the test before an index could run past the end.
    ASSERT_EQ(Utility::format.size(), 30u);
    EXPECT_EQ(Utility::format[0], "K");
    EXPECT_EQ(Utility::format[3], "T");
    EXPECT_EQ(Utility::format[4], "aa");
    EXPECT_EQ(Utility::format[5], "ab");
    EXPECT_EQ(Utility::format[29], "az");
}

TEST(ProfileUtility, GeneralFormatOfDoubles) {
    // Exponent form takes over below 0.0001 and from 1e15 up, with at least two exponent digits.
    for (ConvertCase c : {
             ConvertCase{1, "1"},
             {0.1, "0.1"},
             {0.0001, "0.0001"},
             {0.00012, "0.00012"},
             {0.00001, "1E-05"},
             {0.000015, "1.5E-05"},
             {0.0000015, "1.5E-06"},
             {123456789012345.0, "123456789012345"},
             {1e14, "100000000000000"},
             {1e15, "1E+15"},
             {1.25e15, "1.25E+15"},
             {1.5e-300, "1.5E-300"},
             {-12.5, "-12.5"},
             {1.0 / 3, "0.3333333333333333"},
             {100.5, "100.5"},
         }) {
        EXPECT_EQ(Utility::FormatGeneral(c.input), c.expected) << c.input;
    }
}

// A decimal comma, as many players' systems use.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(ProfileUtility, NumbersIgnoreThePlayersLocale) {
    const char* before = std::setlocale(LC_ALL, nullptr);
    // Copied at once, since the next setlocale call may overwrite the returned buffer.
    const std::string savedC = before ? before : "C";
    // The C locale needs an installed one; the C++ global locale can always be changed.
    bool cChanged = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // The new locale owns the facet and deletes it with its last copy.
    std::locale savedCpp =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));

    std::string label = Utility::Convert(1500);
    std::string general = Utility::FormatGeneral(0.25);
    nlohmann::ordered_json doc;
    doc["v"] = JsonWriter::Float(0.7f);
    std::string json = JsonWriter::Dump(doc);

    std::locale::global(savedCpp);
    // Restored last, because setting a named C++ global locale also sets the C locale.
    std::setlocale(LC_ALL, savedC.c_str());
    EXPECT_EQ(label, "1.5K") << "C locale changed: " << cChanged;
    EXPECT_EQ(general, "0.25");
    EXPECT_EQ(json, R"({"v":0.7})");
}

// Every screen writes amounts out one way: thousands grouped by commas, never spaces.
TEST(UtilityGroupedTest, GroupsThousandsWithCommas) {
    struct Case {
        long long value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {2000, "2,000"},
        {12500, "12,500"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-5, "-5"},
        {-2000, "-2,000"},
        {-100000, "-100,000"},
        {std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808"},
        {std::numeric_limits<long long>::max(), "9,223,372,036,854,775,807"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utility::Grouped(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace game::test
