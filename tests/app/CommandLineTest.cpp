#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLineTest, AcceptsTheDocumentedOptions) {
    std::string error;
    auto cl = app::ParseCommandLine(
        {"--data-dir", "d", "--headless", "--frames", "10", "--seconds", "2.5", "--log"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->dataDir, "d");
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->frames, 10);
    EXPECT_DOUBLE_EQ(*cl->seconds, 2.5);
    EXPECT_TRUE(cl->log);

    cl = app::ParseCommandLine({"--set-pref", "user_data", "not json"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(*cl->setPrefKey, "user_data");
    EXPECT_EQ(cl->setPrefValue, "not json");
}

TEST(CommandLineTest, RefusesMalformedCommandLines) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-1"},
        {"--frames", "99999999999999999999999"},
        {"--seconds", "nan"},
        {"--seconds", "1e999"},
        {"--data-dir", ""},
        {"--set-pref", "k"},
        {"--print-pref", "a", "--set-pref", "b", "c"},
        {"--frobnicate"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(app::ParseCommandLine(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
