// The behaviour both backends share. Each case checks the store, then flushes, reopens (a
// no-op for the memory store) and checks again, so the file backend's round trip is covered.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

struct MemoryBackend {
    std::unique_ptr<PrefsStore> Open() { return std::make_unique<MemoryPrefsStore>(); }
    std::unique_ptr<PrefsStore> Reopen(std::unique_ptr<PrefsStore> store) { return store; }
};

struct SqliteBackend {
    test::TempDir dir;
    // Declared after dir because members are initialised in order and this one uses dir.
    std::string path = dir.File("prefs.db");
    std::unique_ptr<PrefsStore> Open() { return SqlitePrefsStore::Open(path); }
    std::unique_ptr<PrefsStore> Reopen(std::unique_ptr<PrefsStore> store) {
        // The old store is destroyed before the file is opened again, so the values checked
        // afterwards come from the file and not from the old object.
        store.reset();
        return SqlitePrefsStore::Open(path);
    }
};

template <class Backend>
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = backend.Open();
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can use store
        // without a null check.
        ASSERT_NE(store, nullptr);
    }
    // Replaces the object behind store. The tests hold a reference to the unique_ptr itself, so
    // their s follows the swap, whereas a raw pointer taken earlier would dangle. An ASSERT that
    // fails here returns only from this helper, not from the test that called it.
    void FlushAndReopen() {
        ASSERT_TRUE(store->Flush());
        store = backend.Reopen(std::move(store));
        ASSERT_NE(store, nullptr);
    }

    Backend backend;
    std::unique_ptr<PrefsStore> store;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(PrefsStoreTest, Backends);

TYPED_TEST(PrefsStoreTest, ValuesOfEachTypeRoundTrip) {
    auto& s = this->store;
    // The length is explicit because construction from a plain C string would stop at the embedded
    // nul: 3 + 1 + 6 + 1 characters and two 3-byte UTF-8 sequences make 17.
    const std::string bytes("nul\0inside \xe4\xb8\xad\xe6\x96\x87", 17);
    s->SetString("name", "Korvane");
    s->SetString("bytes", bytes);
    s->SetString("empty", "");
    s->SetInt("min", INT_MIN);
    s->SetInt("max", INT_MAX);
    s->SetFloat("music", 0.1f);
    s->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    s->SetFloat("inf", -std::numeric_limits<float>::infinity());
    // SQLite turns a NaN bound as a double into NULL, which makes this the value most easily lost
    // on the way through a file. NaN also differs from itself, so the check below uses isnan after
    // making sure a value is there.
    s->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
        EXPECT_EQ(s->GetString("name"), "Korvane");
        EXPECT_EQ(s->GetString("bytes"), bytes);
        EXPECT_EQ(s->GetString("empty"), "");
        EXPECT_EQ(s->GetInt("min"), INT_MIN);
        EXPECT_EQ(s->GetInt("max"), INT_MAX);
        EXPECT_EQ(s->GetFloat("music"), 0.1f);  // exactly: floats survive the double column
        EXPECT_EQ(s->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
        EXPECT_EQ(s->GetFloat("inf"), -std::numeric_limits<float>::infinity());
        ASSERT_TRUE(s->GetFloat("nan").has_value());
        EXPECT_TRUE(std::isnan(*s->GetFloat("nan")));
        if (pass == 0) this->FlushAndReopen();
    }
}

TYPED_TEST(PrefsStoreTest, KeyReadAsAnotherTypeIsAbsent) {
    auto& s = this->store;
    // The three values look alike on purpose: the text "12" must not be parsed as a number, and
    // the int 12 must not be widened to a float.
    s->SetString("s", "12");
    s->SetInt("i", 12);
    s->SetFloat("f", 12.0f);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
        EXPECT_EQ(s->GetInt("s"), std::nullopt);
        EXPECT_EQ(s->GetFloat("s"), std::nullopt);
        EXPECT_EQ(s->GetString("i"), std::nullopt);
        EXPECT_EQ(s->GetFloat("i"), std::nullopt);
        EXPECT_EQ(s->GetString("f"), std::nullopt);
        EXPECT_EQ(s->GetInt("f"), std::nullopt);
        EXPECT_EQ(s->GetString("missing"), std::nullopt);
        if (pass == 0) this->FlushAndReopen();
    }
}

TYPED_TEST(PrefsStoreTest, SettingAnotherTypeReplacesTheValue) {
    auto& s = this->store;
    s->SetInt("k", 5);
    // Flushing first puts the int in the file, so the string has to replace a stored row, its type
    // included, and not just a pending change.
    this->FlushAndReopen();
    s->SetString("k", "five");
    this->FlushAndReopen();
    EXPECT_EQ(s->GetString("k"), "five");
    EXPECT_EQ(s->GetInt("k"), std::nullopt);
}

TYPED_TEST(PrefsStoreTest, DeleteKeyAndHasKey) {
    auto& s = this->store;
    s->SetInt("a", 1);
    s->SetInt("b", 2);
    // After this flush, deleting "a" has to remove something already saved, while "never-set"
    // shows that deleting an unknown key does no harm.
    this->FlushAndReopen();
    EXPECT_TRUE(s->HasKey("a"));
    s->DeleteKey("a");
    s->DeleteKey("never-set");
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_FALSE(s->HasKey("never-set"));
    this->FlushAndReopen();
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_EQ(s->GetInt("b"), 2);
}

TYPED_TEST(PrefsStoreTest, DeleteAllThenSetKeepsOnlyTheNewValues) {
    auto& s = this->store;
    s->SetInt("old1", 1);
    s->SetString("old2", "x");
    this->FlushAndReopen();
    // This key is still pending when DeleteAll runs, while old1 and old2 are already flushed. The
    // clear has to drop both kinds, yet keep "new", which is set after it.
    s->SetInt("before-clear", 3);
    s->DeleteAll();
    s->SetFloat("new", 2.5f);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
        EXPECT_FALSE(s->HasKey("old1"));
        EXPECT_FALSE(s->HasKey("old2"));
        EXPECT_FALSE(s->HasKey("before-clear"));
        EXPECT_EQ(s->GetFloat("new"), 2.5f);
        if (pass == 0) this->FlushAndReopen();
    }
}

TYPED_TEST(PrefsStoreTest, KeysAreDataNotSql) {
    auto& s = this->store;
    // The empty string is a valid key. The others would break or change a statement that pasted
    // keys into its SQL text, or be taken for a parameter or a wildcard.
    const std::string keys[] = {"", "'", "a'; DROP TABLE prefs; --", "?1", "%", "\xe7\x94\xa8"};
    for (const auto& key : keys) s->SetString(key, key + "!");
    this->FlushAndReopen();
    for (const auto& key : keys) EXPECT_EQ(s->GetString(key), key + "!") << key;
}

TYPED_TEST(PrefsStoreTest, FlushWithNothingPendingSucceeds) {
    EXPECT_TRUE(this->store->Flush());
    EXPECT_TRUE(this->store->Flush());
}

}  // namespace
}  // namespace engine
