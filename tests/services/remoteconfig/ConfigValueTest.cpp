#include <gtest/gtest.h>

#include "services/remoteconfig/ConfigValue.h"

namespace services::test {
namespace {

TEST(ConfigValueTest, TypedReadsOfTheText) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> asLong;
        std::optional<double> asDouble;
        std::optional<bool> asBool;
    };
    const std::vector<Case> cases = {
        {"45", 45, 45.0, std::nullopt},
        {" -7 ", -7, -7.0, std::nullopt},
        {"+12", 12, 12.0, std::nullopt},
        {"1", 1, 1.0, true},
        {"0", 0, 0.0, false},
        {"45.9", 45, 45.9, std::nullopt},
        {"-45.9", -45, -45.9, std::nullopt},
        {"1e3", 1000, 1000.0, std::nullopt},
        {"9223372036854775807", INT64_MAX, 9223372036854775807.0, std::nullopt},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0, std::nullopt},
        {"1e300", std::nullopt, 1e300, std::nullopt},
        {"1e999", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"TRUE", std::nullopt, std::nullopt, true},
        {"false", std::nullopt, std::nullopt, false},
        {"{\"a\":1}", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        ConfigValue v(c.text, ValueSource::RemoteValue);
        EXPECT_EQ(v.TryLongValue(), c.asLong) << c.text;
        EXPECT_EQ(v.TryDoubleValue(), c.asDouble) << c.text;
        EXPECT_EQ(v.TryBooleanValue(), c.asBool) << c.text;
        EXPECT_EQ(v.LongValue(), c.asLong.value_or(0)) << c.text;
        EXPECT_EQ(v.StringValue(), c.text);
    }
}

}  // namespace
}  // namespace services::test
