// Saves the profile in a loop until it is killed; the durability test kills it at random
// moments. Usage: profile_save_loop PREFS_FILE
// Each save also equips swatch CASH % 20 on car "Uris".
// Prints "ready CASH" once loaded, then after every committed save the cash it holds.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/profile/CarLooks.h"
#include "game/profile/UserData.h"

namespace {
bool Report(const std::string& line) {
    // Unbuffered: a line in the pipe means the save before it committed.
    std::string text = line + "\n";
    return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PREFS_FILE\n", argv[0]);
        return 2;
    }
    engine::Log::SetEnabled(false);
    auto store = engine::SqlitePrefsStore::Open(argv[1]);
    if (!store) return 3;
    engine::Prefs::Install(std::move(store));
    game::UserData::Load(false);
    game::UserData& profile = *game::UserData::Current();
    if (!Report("ready " + std::to_string(profile.cash))) return 4;
    for (;;) {
        profile.cash += 1;
        profile.adsData.AddRewardedAdsCount("car_" + std::to_string(profile.cash % 16), 1);
        // A look bought with that cash: it must reach disk in the same commit.
        game::CarLooks::Current().For("Uris").colorEquipped = profile.cash % 20;
        game::CarLooks::Current().MarkChanged();
        if (!game::UserData::Save()) return 5;
        if (!Report(std::to_string(profile.cash))) return 4;
    }
}
