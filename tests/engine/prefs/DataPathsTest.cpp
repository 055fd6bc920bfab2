/*
 * Checks how the data directory is chosen and created. The choice depends on process-wide
 * environment variables, so the tests change them through scoped objects that put the old values
 * back. Directory creation runs against a temporary folder, with the log captured to count the
 * errors reported.
 */
#include "engine/prefs/DataPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

/// Sets or clears an environment variable for the scope, restoring it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive a change to the environment.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A null variable is unset and "" is set but empty; the cases expect both to fall through to the
// next source.
struct ResolveCase {
    const char* option;
    const char* korvaneDataDir;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

TEST(DataPathsTest, ResolveDataDirTakesTheFirstSourceGiven) {
    const ResolveCase cases[] = {
        {"/opt/d", "/env/d", "/xdg", "/home/u", "/opt/d"},
        {"", "/env/d", "/xdg", "/home/u", "/env/d"},
        {"", "", "/xdg", "/home/u", "/xdg/korvane"},
        {"", nullptr, "/xdg", "/home/u", "/xdg/korvane"},
        {"", nullptr, "", "/home/u", "/home/u/.local/share/korvane"},
        {"", nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/korvane"},
        {"", nullptr, nullptr, "/home/u", "/home/u/.local/share/korvane"},
        {"rel/dir", nullptr, nullptr, "/home/u", "rel/dir"},
    };
    for (const auto& c : cases) {
        // Built inside the loop, so the environment is restored before the next case begins.
        ScopedEnv env1("KORVANE_DATA_DIR", c.korvaneDataDir);
        ScopedEnv env2("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv env3("HOME", c.home);
        EXPECT_EQ(DataPaths::ResolveDataDir(c.option), c.expected)
            << "option '" << c.option << "' env " << (c.korvaneDataDir ? c.korvaneDataDir : "-")
            << " xdg " << (c.xdgDataHome ? c.xdgDataHome : "-");
    }
}

TEST(DataPathsTest, WithoutHomeTheAccountsHomeIsUsed) {
    ScopedEnv env1("KORVANE_DATA_DIR", nullptr);
    ScopedEnv env2("XDG_DATA_HOME", nullptr);
    ScopedEnv env3("HOME", nullptr);
    std::string dir = DataPaths::ResolveDataDir("");
    const std::string tail = "/.local/share/korvane";
    // Must hold before the substr below, since the unsigned subtraction would wrap on a shorter
    // path. Only the tail is compared because the account's home differs between machines.
    ASSERT_GT(dir.size(), tail.size());
    EXPECT_EQ(dir.substr(dir.size() - tail.size()), tail);
    EXPECT_EQ(dir.front(), '/');
}

TEST(DataPathsTest, EnsureDirMakesParentsAndReportsWhatItCannot) {
    test::TempDir tmp;
    std::string nested = tmp.File("a/b/c");
    EXPECT_TRUE(DataPaths::EnsureDir(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(DataPaths::EnsureDir(nested));

    std::string file = tmp.File("plain-file");
    std::ofstream(file) << "x";
    test::LogCapture log;
    EXPECT_FALSE(DataPaths::EnsureDir(file));
    // The parent is a plain file, so no directory can be created under it.
    EXPECT_FALSE(DataPaths::EnsureDir(file + "/below"));
    EXPECT_FALSE(DataPaths::EnsureDir(""));
    // One error for each of the three refusals; the capture began after the successful calls.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST(DataPathsTest, PrefsFileIsInTheDataDir) {
    EXPECT_EQ(DataPaths::PrefsFile("/data/korvane"), "/data/korvane/prefs.db");
}

}  // namespace
}  // namespace engine
