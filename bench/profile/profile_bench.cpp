// Cost of saving the profile to the preferences file and of loading it from the store's cache.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "game/profile/UserData.h"

namespace {

namespace fs = std::filesystem;

// A profile well into the game: every car owned, ad counters for each, drivers, progress.
void FillLikeALongPlayedProfile(game::UserData& p) {
    p.name = "Player";
    p.cash = 1234567;
    p.diamond = 890;
    p.numTrackUnlocked = 25;
    p.numTrackFallBreakUnlocked = 4;
    p.isFullBreakModeUnlocked = true;
    p.adsData.interstitialImpression = 412;
    p.adsData.rewardedImpression = 233;
    for (int i = 1; i <= 15; ++i) p.carData.AddCar("car_" + std::to_string(i));
    for (int i = 1; i <= 15; ++i) {
        // Each of the 15 cars gets three counter keys, 45 in all, with counts that vary by index:
        // car_5 is given 1 under its own key (5 % 4), 2 under its unlock offer (5 % 3) and 1 under
        // its home reward.
        p.adsData.AddRewardedAdsCount("car_" + std::to_string(i), i % 4);
        p.adsData.AddRewardedAdsCount("offer_car_unlock_" + std::to_string(i), i % 3);
        p.adsData.AddRewardedAdsCount("free_reward_home_" + std::to_string(i), 1);
    }
    for (const char* actor : {"TPS_Mira", "TPS_Joss", "TPS_Anouk", "TPS_Brann"})
        p.actorData.AddActor(actor);
    p.tempData.receiveRewardIndex = 5;
    p.tempData.dailyRewardLastDay = 120;
    p.progressData.recordedHighestHeight = 187.25f;
}

// Sets up a store backed by a real SQLite file in a fresh temporary folder, and saves the filled
// profile once, so the load benchmark has a document to read. The destructor resets the profile,
// detaches the store and only then deletes the folder that held its file.
struct ProfileOnDisk {
    ProfileOnDisk() {
        std::string pattern = (fs::temp_directory_path() / "korvane-bench-XXXXXX").string();
        // mkdtemp writes the unique suffix into the string's own buffer, so pattern must be
        // mutable and holds the real path after the call. On failure dir stays empty, and the
        // destructor then removes nothing.
        dir = ::mkdtemp(pattern.data()) ? pattern : "";
        engine::Log::SetEnabled(false);
        engine::Prefs::Install(
            engine::SqlitePrefsStore::Open((fs::path(dir) / "prefs.db").string()));
        game::UserData::ResetForTests();
        game::UserData::Load(false);
        FillLikeALongPlayedProfile(*game::UserData::Current());
        game::UserData::Save();
    }
    ~ProfileOnDisk() {
        game::UserData::ResetForTests();
        engine::Prefs::Install(nullptr);
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // matters in a destructor.
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    std::string dir;
};

void BM_ProfileSave(benchmark::State& state) {
    ProfileOnDisk disk;
    game::UserData& profile = *game::UserData::Current();
    for (auto _ : state) {
        // Changing the cash before every save means no iteration writes the same profile as the
        // one before.
        profile.cash += 1;
        if (!game::UserData::Save()) state.SkipWithError("commit failed");
    }
    state.counters["document_bytes"] =
        static_cast<double>(engine::Prefs::GetString(game::UserData::kPrefsKey).size());
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_ProfileLoad(benchmark::State& state) {
    ProfileOnDisk disk;
    for (auto _ : state) benchmark::DoNotOptimize(game::UserData::Load(true));
    state.counters["document_bytes"] =
        static_cast<double>(engine::Prefs::GetString(game::UserData::kPrefsKey).size());
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
