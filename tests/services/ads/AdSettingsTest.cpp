#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/platform/ContentPaths.h"
#include "services/ads/AdSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettingsSummary.h"
#include "tests/support/TempDir.h"

namespace services::test {
namespace {

// 86 characters is the one length the key check accepts; 85 and 87 are both refused further down.
// Tests that need a key to be kept or read rely on this one being valid.
const std::string kKey(86, 'k');

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string, which Parse then reports as "not a JSON object" instead of failing here.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Sets an environment variable for the life of the object.
class EnvVar {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; the tests
    // pass a constant of AdSettings.
    EnvVar(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, because setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        // An empty old_ stands for "was not set", so the variable is removed rather than left
        // behind with an empty value.
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }

private:
    const char* name_;
    std::string old_;
};

TEST(AdSettings, ReadsEveryValueOfAWellFormedFile) {
    std::string json = R"({
      "mediation": {"sdkKey": ")" +
                       kKey + R"(", "interstitial": "m-inter", "rewarded": "m-rew",
                    "banner": "m-ban"},
      "direct": {"interstitial": "d/inter", "rewarded": "d/rew", "appOpen": "d/open", "banner": "d/ban"},
      "network": {"name": "Test Net", "initSeconds": 2, "loadSeconds": 3.5, "fillRate": 0.25,
                  "loadErrorRate": 0.5, "displayFailureRate": 0.75, "seed": 4000000000,
                  "precision": "Precise", "bannerRefreshSeconds": 45, "bannerRetrySeconds": 7,
                  "headlessClose": "early"},
      "formats": {"interstitial": {"countdownSeconds": 8, "closeAfterSeconds": 3,
                                   "revenueUsd": [0.1, 0.2]},
                  "banner": {"revenueUsd": [0, 0]}}
    })";
    SettingsProblems problems;
    AdSettings s = AdSettings::Parse(json, AdSettings{}, problems);
    EXPECT_EQ(ProblemKeys(problems), "");
    EXPECT_EQ(s.mediationSdkKey, kKey);
    EXPECT_EQ(s.mediationInterstitialUnit, "m-inter");
    EXPECT_EQ(s.mediationRewardedUnit, "m-rew");
    EXPECT_EQ(s.mediationBannerUnit, "m-ban");
    EXPECT_EQ(s.directInterstitialUnit, "d/inter");
    EXPECT_EQ(s.directRewardedUnit, "d/rew");
    EXPECT_EQ(s.directAppOpenUnit, "d/open");
    EXPECT_EQ(s.directBannerUnit, "d/ban");
    EXPECT_EQ(s.networkName, "Test Net");
    EXPECT_DOUBLE_EQ(s.initSeconds, 2);
    EXPECT_DOUBLE_EQ(s.loadSeconds, 3.5);
    EXPECT_DOUBLE_EQ(s.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(s.loadErrorRate, 0.5);
    EXPECT_DOUBLE_EQ(s.displayFailureRate, 0.75);
    EXPECT_EQ(s.seed, 4000000000u);
    EXPECT_EQ(s.precision, AdPrecision::Precise);
    EXPECT_DOUBLE_EQ(s.bannerRefreshSeconds, 45);
    EXPECT_DOUBLE_EQ(s.bannerRetrySeconds, 7);
    EXPECT_EQ(s.headlessClose, HeadlessClose::Early);
    EXPECT_DOUBLE_EQ(s.interstitial.countdownSeconds, 8);
    EXPECT_DOUBLE_EQ(s.interstitial.closeAfterSeconds, 3);
    EXPECT_DOUBLE_EQ(s.interstitial.revenueMinUsd, 0.1);
    EXPECT_DOUBLE_EQ(s.interstitial.revenueMaxUsd, 0.2);
    EXPECT_DOUBLE_EQ(s.banner.revenueMaxUsd, 0);
    // Formats the file does not name keep theirs.
    EXPECT_DOUBLE_EQ(s.rewarded.countdownSeconds, AdSettings{}.rewarded.countdownSeconds);
}

TEST(AdSettings, EachBadValueIsNamedAndKeepsWhatWasThere) {
    AdSettings base;
    base.mediationSdkKey = kKey;
    base.mediationInterstitialUnit = "keep-inter";
    base.directBannerUnit = "keep-banner";
    base.seed = 9;
    struct Case {
        const char* json;
        const char* problem;
        std::function<bool(const AdSettings&)> kept;
    } cases[] = {
        {R"({"mediation": {"sdkKey": "short"}})", "mediation.sdkKey",
         [&](const AdSettings& s) { return s.mediationSdkKey == kKey; }},
        {R"({"mediation": {"interstitial": "has space"}})", "mediation.interstitial",
         [](const AdSettings& s) { return s.mediationInterstitialUnit == "keep-inter"; }},
        {R"({"mediation": {"interstitial": ""}})", "mediation.interstitial",
         [](const AdSettings& s) { return s.mediationInterstitialUnit == "keep-inter"; }},
        {R"({"mediation": {"interstitial": 12}})", "mediation.interstitial",
         [](const AdSettings& s) { return s.mediationInterstitialUnit == "keep-inter"; }},
        {R"({"mediation": "all"})", "mediation",
         [](const AdSettings& s) { return s.mediationInterstitialUnit == "keep-inter"; }},
        {R"({"network": {"fillRate": 1.5}})", "network.fillRate",
         [](const AdSettings& s) { return s.fillRate == AdSettings{}.fillRate; }},
        {R"({"network": {"fillRate": "0.5"}})", "network.fillRate",
         [](const AdSettings& s) { return s.fillRate == AdSettings{}.fillRate; }},
        {R"({"network": {"loadSeconds": -1}})", "network.loadSeconds",
         [](const AdSettings& s) { return s.loadSeconds == AdSettings{}.loadSeconds; }},
        {R"({"network": {"seed": -3}})", "network.seed",
         [](const AdSettings& s) { return s.seed == 9; }},
        {R"({"network": {"seed": 99999999999}})", "network.seed",
         [](const AdSettings& s) { return s.seed == 9; }},
        {R"({"network": {"seed": 2.5}})", "network.seed",
         [](const AdSettings& s) { return s.seed == 9; }},
        {R"({"network": {"precision": "Rough"}})", "network.precision",
         [](const AdSettings& s) { return s.precision == AdPrecision::Estimated; }},
        {R"({"network": {"headlessClose": "never"}})", "network.headlessClose",
         [](const AdSettings& s) { return s.headlessClose == HeadlessClose::Watch; }},
        {R"({"network": {"bannerRefreshSeconds": 0}})", "network.bannerRefreshSeconds",
         [](const AdSettings& s) { return s.bannerRefreshSeconds == 30; }},
        {R"({"formats": {"rewarded": {"revenueUsd": [0.5, 0.1]}}})", "formats.rewarded.revenueUsd",
         [](const AdSettings& s) {
             return s.rewarded.revenueMinUsd == AdSettings{}.rewarded.revenueMinUsd;
         }},
        {R"({"formats": {"rewarded": {"revenueUsd": [0.1]}}})", "formats.rewarded.revenueUsd",
         [](const AdSettings& s) {
             return s.rewarded.revenueMaxUsd == AdSettings{}.rewarded.revenueMaxUsd;
         }},
        {R"({"formats": {"appOpen": 3}})", "formats.appOpen",
         [](const AdSettings& s) {
             return s.appOpen.countdownSeconds == AdSettings{}.appOpen.countdownSeconds;
         }},
        // A close button after the end is pulled back to the end.
        {R"({"formats": {"interstitial": {"countdownSeconds": 4, "closeAfterSeconds": 9}}})",
         "formats.interstitial.closeAfterSeconds",
         [](const AdSettings& s) {
             return s.interstitial.countdownSeconds == 4 && s.interstitial.closeAfterSeconds == 4;
         }},
    };
    for (const Case& c : cases) {
        SettingsProblems problems;
        AdSettings s = AdSettings::Parse(c.json, base, problems);
        EXPECT_EQ(ProblemKeys(problems), c.problem) << c.json;
        EXPECT_TRUE(c.kept(s)) << c.json;
        // Nothing else moves.
        EXPECT_EQ(s.directBannerUnit, "keep-banner") << c.json;
    }
}

TEST(AdSettings, KeysNothingReadsAreNamedAndTheValidRestIsTaken) {
    struct Case {
        const char* json;
        const char* problems;
        std::function<bool(const AdSettings&)> taken;
    } cases[] = {
        {R"({"netwrok": {"fillRate": 0.5}, "network": {"loadSeconds": 3}})", "unknown netwrok",
         [](const AdSettings& s) { return s.loadSeconds == 3 && s.fillRate == 1; }},
        {R"({"network": {"fillrate": 0.5, "loadSeconds": 3}})", "unknown network.fillrate",
         [](const AdSettings& s) { return s.loadSeconds == 3 && s.fillRate == 1; }},
        {R"({"mediation": {"sdkkey": "k", "banner": "m-ban"}})", "unknown mediation.sdkkey",
         [](const AdSettings& s) { return s.mediationBannerUnit == "m-ban"; }},
        {R"({"direct": {"app_open": "d/open", "rewarded": "d/rew"}})", "unknown direct.app_open",
         [](const AdSettings& s) { return s.directRewardedUnit == "d/rew"; }},
        {R"({"formats": {"video": {}, "rewarded": {"countdown": 9, "countdownSeconds": 12}}})",
         "unknown formats.video, unknown formats.rewarded.countdown",
         [](const AdSettings& s) { return s.rewarded.countdownSeconds == 12; }},
        {R"({"network": {"fillRate": 2, "seed": 7}})", "bad network.fillRate",
         [](const AdSettings& s) { return s.seed == 7 && s.fillRate == 1; }},
    };
    for (const Case& c : cases) {
        SettingsProblems problems;
        AdSettings s = AdSettings::Parse(c.json, AdSettings{}, problems);
        EXPECT_EQ(Summary(problems), c.problems) << c.json;
        EXPECT_TRUE(c.taken(s)) << c.json;
    }
}

TEST(AdSettings, AnEmptyDirectBannerIsAllowedButNoOtherEmptyUnit) {
    SettingsProblems problems;
    AdSettings s =
        AdSettings::Parse(R"({"direct": {"banner": "", "rewarded": ""}})", AdSettings{}, problems);
    EXPECT_EQ(ProblemKeys(problems), "direct.rewarded");
    EXPECT_EQ(s.directBannerUnit, "");
}

TEST(AdSettings, TextThatIsNotAnObjectKeepsEverything) {
    AdSettings base;
    base.networkName = "Kept";
    const char* inputs[] = {"", "[]", "42", "{", "{\"network\": }", "null"};
    for (const char* text : inputs) {
        SettingsProblems problems;
        AdSettings s = AdSettings::Parse(text, base, problems);
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_EQ(problems[0].kind, SettingsProblem::Kind::Unreadable) << text;
        EXPECT_EQ(s.networkName, "Kept") << text;
    }
    // Nesting far deeper than the file's shape is refused without recursing into it.
    std::string deep = "{\"network\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    SettingsProblems problems;
    AdSettings::Parse(deep, base, problems);
    EXPECT_FALSE(problems.empty());
}

TEST(AdSettings, TheShippedFileNamesEveryUnitAndAValidKeyAndNothingUnknown) {
    SettingsProblems problems;
    AdSettings s = AdSettings::Parse(ReadAll(engine::ContentPaths::File("config/ads.json")),
                                     AdSettings{}, problems);
    EXPECT_EQ(ProblemKeys(problems), "");
    EXPECT_TRUE(AdSettings::IsValidSdkKey(s.mediationSdkKey));
    for (const std::string* unit :
         {&s.mediationInterstitialUnit, &s.mediationRewardedUnit, &s.mediationBannerUnit,
          &s.directInterstitialUnit, &s.directRewardedUnit, &s.directAppOpenUnit})
        EXPECT_TRUE(AdSettings::IsValidUnitId(*unit)) << *unit;
    // Each unit serves its own format.
    AdFormat f{};
    ASSERT_TRUE(s.FormatOfUnit(s.mediationRewardedUnit, f));
    EXPECT_EQ(f, AdFormat::Rewarded);
    ASSERT_TRUE(s.FormatOfUnit(s.directAppOpenUnit, f));
    EXPECT_EQ(f, AdFormat::AppOpen);
    EXPECT_FALSE(s.FormatOfUnit("", f));
    EXPECT_FALSE(s.FormatOfUnit("not-a-unit", f));
}

TEST(AdSettings, TheEnvironmentFileOverridesValueByValue) {
    engine::test::TempDir dir;
    std::string path = dir.File("ads-test.json");
    std::ofstream(path) << R"({"network": {"fillRate": 0, "headlessClose": "early", "seed": "x"}})";
    AdSettings shipped;
    {
        SettingsProblems problems;
        shipped = AdSettings::Parse(ReadAll(engine::ContentPaths::File("config/ads.json")),
                                    AdSettings{}, problems);
    }
    EnvVar env(AdSettings::kOverrideEnv, path);
    engine::test::LogCapture log;
    AdSettings s = AdSettings::Load();
    EXPECT_DOUBLE_EQ(s.fillRate, 0);
    EXPECT_EQ(s.headlessClose, HeadlessClose::Early);
    EXPECT_EQ(s.seed, shipped.seed);
    EXPECT_EQ(s.mediationInterstitialUnit, shipped.mediationInterstitialUnit);
    EXPECT_EQ(log.CountContaining("network.seed"), 1);
}

TEST(AdSettings, LoadNamesTheFileOfEachProblemAndOnlyThePlainLoadLogs) {
    engine::test::TempDir dir;
    std::string path = dir.File("ads-test.json");
    std::ofstream(path) << R"({"network": {"fillRate": 3, "sdkKey": "x"},
                               "mediation": {"sdkKey": "SECRET-SHORT-KEY"}})";
    EnvVar env(AdSettings::kOverrideEnv, path);
    engine::test::LogCapture log;
    SettingsProblems problems;
    AdSettings::Load(problems);
    EXPECT_EQ(Summary(problems),
              "bad mediation.sdkKey, unknown network.sdkKey, bad network.fillRate")
        << "the shipped file adds nothing";
    for (const SettingsProblem& p : problems) {
        EXPECT_EQ(p.file, path);
        EXPECT_EQ(p.Message().find("SECRET"), std::string::npos) << p.Message();
    }
    EXPECT_EQ(log.lines().size(), 0u) << "the caller reports these";

    // Every ad manager loads the settings; the log hears of each problem once.
    AdSettings::Load();
    AdSettings::Load();
    EXPECT_EQ(log.CountContaining("network.fillRate"), 1);
    EXPECT_EQ(log.CountContaining("SECRET"), 0);
}

TEST(AdSettings, AMissingOverrideFileKeepsTheShippedValues) {
    engine::test::TempDir dir;
    EnvVar env(AdSettings::kOverrideEnv, dir.File("missing.json"));
    engine::test::LogCapture log;
    AdSettings s = AdSettings::Load();
    EXPECT_TRUE(AdSettings::IsValidSdkKey(s.mediationSdkKey));
    // Load goes on with the shipped settings and says so once in the log, naming the file it could
    // not use.
    EXPECT_EQ(log.CountContaining("missing.json"), 1);
}

TEST(AdSettings, KeyAndUnitForms) {
    // 43 + 43 makes the required 86 characters and shows that a hyphen is allowed.
    EXPECT_TRUE(AdSettings::IsValidSdkKey(std::string(43, 'a') + std::string(43, '-')));
    EXPECT_FALSE(AdSettings::IsValidSdkKey(std::string(85, 'a')));
    EXPECT_FALSE(AdSettings::IsValidSdkKey(std::string(87, 'a')));
    // The length is right at 85 + 1, so the plus sign alone is the reason to refuse this key.
    EXPECT_FALSE(AdSettings::IsValidSdkKey(std::string(85, 'a') + "+"));
    EXPECT_TRUE(AdSettings::IsValidUnitId("a/b-c_d.e"));
    // One character over a limit of at most 128. The next two lines cover a control character and
    // the two bytes of a non-ASCII letter in UTF-8.
    EXPECT_FALSE(AdSettings::IsValidUnitId(std::string(129, 'u')));
    EXPECT_FALSE(AdSettings::IsValidUnitId("tab\there"));
    EXPECT_FALSE(AdSettings::IsValidUnitId("caf\xc3\xa9"));
}

}  // namespace
}  // namespace services::test
