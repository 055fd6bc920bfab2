/*
 * Checks which URLs the platform passes on, what happens when opening fails, how the device id is
 * created and kept, and the defaults of a few settings. Toasts and launches go to lambdas that
 * store them in the fixture, so a test calls Platform and then compares the vectors; tests of the
 * built-in launcher remove the launch lambda and change PATH to lead to a script or an empty
 * directory. Platform and Prefs keep their state outside the fixture, so it has to be put back
 * after a test.
 */
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

/// Captures what the platform shows and launches, and restores the defaults after.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetToastHandler([this](const std::string& text) { toasts.push_back(text); });
        Platform::SetUrlLauncher([this](const std::string& url) {
            launched.push_back(url);
            return launcherSucceeds;
        });
    }
    // The lambdas hold this, so one left installed would write into a fixture that no longer
    // exists.
    void TearDown() override {
        Platform::SetToastHandler(nullptr);
        Platform::SetUrlLauncher(nullptr);
        Prefs::Install(nullptr);
    }

    std::vector<std::string> toasts;
    std::vector<std::string> launched;
    bool launcherSucceeds = true;
};

struct UrlCase {
    const char* url;
    bool accepted;
};

TEST_F(PlatformTest, OpenUrlAcceptsOnlyWebAndStoreLinks) {
    // The scheme is matched without regard to case and must be one of three. A web URL also needs
    // a host: a port, a user name or empty brackets alone are not enough, while [::1] is one even
    // though it contains colons. Spaces and control characters are refused, even in the path, as
    // is text that starts like a command-line option.
    const UrlCase cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?q=1#top", true},
        {"market://details?id=com.korvane.stunt", true},
        {"HTTP://EXAMPLE.COM", true},
        {"HtTpS://example.com", true},
        {"https://user@example.com:8080/", true},
        {"https://[::1]:8080/", true},
        {"MARKET://details?id=x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"-x", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"https://user@/", false},
        {"https://[]/", false},
        {"https:example.com", false},
        {"market:", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nline", false},
        {"https://example.com/\ttab", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\x01", false},
        {" https://example.com", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {"httpx://example.com", false},
        {":https://example.com", false},
    };
    for (const auto& c : cases) {
        launched.clear();
        EXPECT_EQ(Platform::OpenURL(c.url), c.accepted) << '"' << c.url << '"';
        if (c.accepted) {
            ASSERT_EQ(launched.size(), 1u) << c.url;
            EXPECT_EQ(launched[0], c.url);  // handed on unchanged
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
        }
    }
    EXPECT_TRUE(toasts.empty());
}

TEST_F(PlatformTest, RefusedUrlIsLoggedOnOneLine) {
    test::LogCapture log;
    EXPECT_FALSE(Platform::OpenURL("javascript:x\n[error] forged"));
    ASSERT_EQ(log.lines().size(), 1u);
    // The line break in the URL must not reach the log, or the text after it would look like an
    // entry of its own.
    EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos);
}

TEST_F(PlatformTest, WhenTheLauncherFailsTheUrlIsLoggedAndShown) {
    launcherSucceeds = false;
    test::LogCapture log;
    EXPECT_FALSE(Platform::OpenURL("https://example.com/page"));
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(toasts, std::vector<std::string>{"https://example.com/page"});
    EXPECT_EQ(log.CountContaining("https://example.com/page"), 1);
}

TEST_F(PlatformTest, ToastWithoutHandlerIsLogged) {
    Platform::SetToastHandler(nullptr);
    test::LogCapture log;
    Platform::ShowToast("No Ads Available");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_NE(log.lines()[0].text.find("No Ads Available"), std::string::npos);
}

bool IsLowerHexId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(PlatformTest, DeviceIdIsMadeOnceAndSaved) {
    auto owned = std::make_unique<MemoryPrefsStore>();
    // Prefs takes ownership, so this raw pointer is good only until the next Install; it is not
    // used after that.
    MemoryPrefsStore* store = owned.get();
    Prefs::Install(std::move(owned));

    std::string id = Platform::DeviceId();
    EXPECT_TRUE(IsLowerHexId(id)) << id;
    EXPECT_EQ(store->GetString("device_id"), id);
    // DeviceId flushes a new id itself, without waiting for a later save.
    EXPECT_EQ(store->flushCount(), 1);
    EXPECT_EQ(Platform::DeviceId(), id);
    EXPECT_EQ(store->flushCount(), 1);  // no write when it exists

    Prefs::Install(std::make_unique<MemoryPrefsStore>());
    EXPECT_NE(Platform::DeviceId(), id);  // another install, another id
}

TEST_F(PlatformTest, DeviceIdSurvivesAReopenOfTheFile) {
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    Prefs::Install(SqlitePrefsStore::Open(path));
    std::string id = Platform::DeviceId();
    Prefs::Install(nullptr);  // closes the file without another save

    Prefs::Install(SqlitePrefsStore::Open(path));
    EXPECT_EQ(Platform::DeviceId(), id);
}

TEST_F(PlatformTest, BadStoredDeviceIdIsReplaced) {
    // Apart from the first two these miss by one character: 31 and 33 digits, then 32 characters
    // with a g at the end or a space in front.
    const char* bad[] = {"",
                         "xyz",
                         "0123456789abcdef0123456789abcde",
                         "0123456789abcdef0123456789abcdef0",
                         "0123456789abcdef0123456789abcdeg",
                         " 123456789abcdef0123456789abcdef"};
    test::LogCapture log;
    for (const char* value : bad) {
        Prefs::Install(nullptr);
        Prefs::SetString("device_id", value);
        std::string id = Platform::DeviceId();
        EXPECT_TRUE(IsLowerHexId(id)) << value;
        EXPECT_EQ(Prefs::GetString("device_id"), id);
    }
    Prefs::Install(nullptr);
    // A value of another type under the key is replaced too, which adds one log line to the six
    // from the loop.
    Prefs::SetInt("device_id", 12345);
    EXPECT_TRUE(IsLowerHexId(Platform::DeviceId()));
    EXPECT_EQ(log.CountContaining("device id"), std::size(bad) + 1);  // one line each

    Prefs::Install(nullptr);
    const std::string upper = "0123456789ABCDEF0123456789ABCDEF";
    Prefs::SetString("device_id", upper);
    // Upper-case digits are accepted as stored, so the check on a saved id is looser than
    // IsLowerHexId.
    EXPECT_EQ(Platform::DeviceId(), upper);
}

TEST_F(PlatformTest, SettingsHaveTheirDefaults) {
    EXPECT_EQ(Platform::AppVersion(), KORVANE_EXPECTED_VERSION);
    EXPECT_EQ(Platform::PackageId(), "com.korvane.stunt");
    Platform::SetPackageId("com.example.other");
    EXPECT_EQ(Platform::PackageId(), "com.example.other");
    // TearDown does not reset the package id or the reachable flag, so the test puts both back
    // itself.
    Platform::SetPackageId("com.korvane.stunt");
    EXPECT_TRUE(Platform::IsNetworkReachable());
    Platform::SetNetworkReachable(false);
    EXPECT_FALSE(Platform::IsNetworkReachable());
    Platform::SetNetworkReachable(true);
}

/// Puts a fake xdg-open first on PATH for the scope.
class FakeOpener {
public:
    /// `script` is the body of a shell script run as xdg-open.
    explicit FakeOpener(const std::string& script) {
        std::string file = dir.File("xdg-open");
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it can run.
        std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
        chmod(file.c_str(), 0755);
        if (const char* old = std::getenv("PATH")) oldPath = old;
        // The old PATH stays behind the new directory, so the script still finds tools such as mv.
        setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", oldPath.c_str(), 1); }

    test::TempDir dir;
    std::string oldPath;
};

// Polls every 10 ms for up to about 10 s; if the file never appears the result is an empty string,
// which fails the caller's comparison.
std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PlatformTest, DefaultLauncherPassesTheUrlAsOneArgument) {
    Platform::SetUrlLauncher(nullptr);
    // The script writes its argument count and each argument, followed by a bar, to a temporary
    // name and then renames it, so WaitForFile cannot read a half-written file. One argument gives
    // a leading 1 and the whole URL, even though it holds characters that a shell would act on.
    FakeOpener opener(
        "printf '%s|' \"$#\" \"$@\" > \"$0.args.tmp\"; mv \"$0.args.tmp\" \"$0.args\"");
    const std::string url = "https://example.com/a;b&c=$(id)'\"|*";
    EXPECT_TRUE(Platform::OpenURL(url));
    EXPECT_EQ(WaitForFile(opener.dir.File("xdg-open.args")), "1|" + url + "|");
}

TEST_F(PlatformTest, DefaultLauncherFailingLaterShowsTheUrlOnTheMainThread) {
    Platform::SetUrlLauncher(nullptr);
    FakeOpener opener("exit 3");  // what xdg-open says when no application handles the URL
    Engine engine;
    // True means that the opener was started; its failure arrives later as a task queued for the
    // main thread.
    EXPECT_TRUE(Platform::OpenURL("https://example.com/none"));
    for (int i = 0; i < 1000 && engine.mainThread()->pending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(toasts.empty());  // not from the reaping thread
    // Runs the queued task on this thread, which is where the toast then appears.
    engine.mainThread()->Drain();
    EXPECT_EQ(toasts, std::vector<std::string>{"https://example.com/none"});
}

TEST_F(PlatformTest, DefaultLauncherWithoutXdgOpenShowsTheUrlAtOnce) {
    Platform::SetUrlLauncher(nullptr);
    test::TempDir empty;
    // Copied into a string, because setenv may invalidate what getenv returned.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", empty.path().c_str(), 1);
    bool opened = Platform::OpenURL("market://details?id=com.korvane.stunt");
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(toasts, std::vector<std::string>{"market://details?id=com.korvane.stunt"});
}

}  // namespace
}  // namespace engine
