/*
 * Exercises the static Prefs calls over a memory store. The fixture hands a store to Prefs but
 * keeps a raw pointer to it, so a test can act through Prefs and look at the store directly.
 * Installing null in TearDown stops values from reaching the next test.
 */
#include <gtest/gtest.h>

#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<MemoryPrefsStore>();
        // Taken before the move, since Prefs owns the store from then on; do not use the pointer
        // once another store is installed.
        store = owned.get();
        Prefs::Install(std::move(owned));
    }
    void TearDown() override { Prefs::Install(nullptr); }

    MemoryPrefsStore* store = nullptr;
};

TEST_F(PrefsTest, MissingOrMistypedKeysGiveTheFallback) {
    Prefs::SetString("s", "text");
    Prefs::SetInt("i", 7);
    // A key held under another type counts as missing, so the caller's fallback comes back.
    EXPECT_EQ(Prefs::GetInt("s", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("i", 0.5f), 0.5f);
    EXPECT_EQ(Prefs::GetString("i", "fb"), "fb");
    EXPECT_EQ(Prefs::GetString("missing"), "");
    EXPECT_EQ(Prefs::GetInt("missing"), 0);
    EXPECT_EQ(Prefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(Prefs::GetInt("i", -1), 7);
}

TEST_F(PrefsTest, CallsReachTheInstalledStore) {
    Prefs::SetFloat("music", 0.25f);
    EXPECT_EQ(store->GetFloat("music"), 0.25f);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(store->flushCount(), 1);
    Prefs::DeleteKey("music");
    EXPECT_FALSE(store->HasKey("music"));
    Prefs::SetInt("a", 1);
    Prefs::DeleteAll();
    EXPECT_EQ(store->size(), 0u);
}

TEST_F(PrefsTest, InstallingNullReturnsToAFreshMemoryStore) {
    Prefs::SetInt("a", 1);
    Prefs::Install(nullptr);
    EXPECT_FALSE(Prefs::HasKey("a"));
    Prefs::SetInt("b", 2);
    EXPECT_EQ(Prefs::GetInt("b"), 2);
    EXPECT_TRUE(Prefs::Save());
}

}  // namespace
}  // namespace engine
