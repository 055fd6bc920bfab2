// Feeds arbitrary bytes to the profile loader as the stored "user_data" text. Beyond not
// crashing, whatever loads must save as a document that loads back to the same profile.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/JsonReader.h"
#include "game/profile/JsonWriter.h"
#include "game/profile/UserData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEnabled(false);
    // A fixed moment, so a saved document loads back on the same day.
    engine::WallClock::SetOverride(engine::WallClock::TimePoint(std::chrono::hours(475000)));
    engine::WallClock::SetLocalOffsetOverride(3600);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using game::UserData;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Prefs::Install(std::make_unique<engine::MemoryPrefsStore>());
    engine::Prefs::SetString(UserData::kPrefsKey, text);

    UserData::ResetForTests();
    if (!UserData::Load(false) || !UserData::Current()) std::abort();
    if (engine::Prefs::HasKey(UserData::kBackupPrefsKey) &&
        engine::Prefs::GetString(UserData::kBackupPrefsKey) != text)
        std::abort();
    if (!UserData::Save()) std::abort();
    const std::string saved = engine::Prefs::GetString(UserData::kPrefsKey);
    if (!game::JsonReader::Parse(saved).is_object()) std::abort();

    const int session = UserData::Current()->session;
    engine::Prefs::DeleteKey(UserData::kBackupPrefsKey);
    UserData::ResetForTests();
    UserData::Load(false);
    if (engine::Prefs::HasKey(UserData::kBackupPrefsKey)) std::abort();
    UserData& again = *UserData::Current();
    // Loading counts a session; nothing else changes on the same day.
    if (again.session != (session == INT_MAX ? INT_MAX : session + 1)) std::abort();
    again.session = session;
    if (game::JsonWriter::Dump(again.ToJson()) != saved) std::abort();
    return 0;
}
