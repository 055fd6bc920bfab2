#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/ActorData.h"
#include "game/profile/AdsData.h"
#include "game/profile/CarData.h"
#include "game/profile/CarItemData.h"
#include "game/profile/GameMode.h"
#include "game/profile/JsonReader.h"
#include "game/profile/ProgressData.h"
#include "game/profile/TempData.h"

namespace game {

/// Everything the game remembers about the player between runs. One instance, `current`, is
/// read once per run and changed in place by the whole game; it is stored as one JSON
/// document under the preference "user_data".
class UserData {
public:
    /// Preference key of the stored document.
    static constexpr const char* kPrefsKey = "user_data";
    /// The latest unreadable stored document, kept before a new profile replaces it.
    static constexpr const char* kBackupPrefsKey = "user_data_backup";
    /// Every unreadable document is also kept under this prefix and its UTC time
    /// ("user_data_broken_2024-03-07T14:05:09Z", "-2" and up within one second); the last
    /// kKeptBrokenDocuments stay, their keys listed oldest first, a line each, under
    /// kBrokenListPrefsKey.
    static constexpr const char* kBrokenPrefsKeyPrefix = "user_data_broken_";
    static constexpr const char* kBrokenListPrefsKey = "user_data_broken";
    static constexpr int kKeptBrokenDocuments = 8;

    /// The profile of the running game; null until loaded. Reloading replaces its contents in
    /// place, so pointers to it stay valid.
    static std::unique_ptr<UserData> current;
    static UserData* Current() { return current.get(); }
    static bool IsLoaded() { return isLoaded; }

    /// Reads the stored profile into `current` (a new one when nothing readable is stored)
    /// and runs the load-time fix-ups. Does nothing and returns false when already loaded,
    /// unless `forceReload`.
    static bool Load(bool forceReload);
    /// Stamps lastActiveTime, writes the document and commits the store. Does nothing before
    /// a load. Returns false when nothing was committed (the profile stays in memory).
    static bool Save();
    /// Asks for the profile to reach disk at the end of this frame: called after every change
    /// of currency, ownership, unlocks and rewards, so a kill a moment later loses nothing.
    static void MarkChanged();
    /// The end of a frame: writes the profile once when a change was marked (or a currency,
    /// unlock or owned item moved without a mark), and while saving fails retries every few
    /// seconds, telling the player once. Cheap when nothing changed.
    static void SaveIfChanged(double realSeconds);
    /// The player is told (once, at the next frame's end) that progress is not kept on disk:
    /// the preferences could not be opened and the game plays on memory.
    static void WarnProgressNotKept();
    /// Player-visible toasts of the two ways progress fails to reach disk.
    static constexpr const char* kSaveFailedToast =
        "Your progress could not be saved. The game keeps trying.";
    static constexpr const char* kNotKeptToast =
        "Your progress cannot be saved here and is lost when the game closes.";
    /// Seconds between attempts while saving fails.
    static constexpr double kSaveRetrySeconds = 3.0;
    /// Forgets the loaded profile, as at process start (tests, tools).
    static void ResetForTests();

    /// Both return `data` unchanged: the document is stored in the clear.
    static std::string EncryptData(std::string_view data, std::string_view key);
    static std::string DecryptData(std::string_view data, std::string_view key);

    /// Fills a new profile: currencies 0, levels 1, one unlocked Track level, 20 colour flags
    /// and 16 per-car colour records.
    void CreateDefaultData();
    /// Stamps lastActiveTime with the current UTC time ("MM/dd/yyyy HH:mm:ss").
    void OnBeforeSerialize();
    /// The load-time fix-ups: day and session counters, levelTrack, car ids, default car and
    /// driver, today's local day of the year.
    void OnAfterDeserialize();

    /// The stored document, keys in their stored order.
    nlohmann::ordered_json ToJson() const;
    /// Takes every readable value of `reader`; the others keep their current values.
    void FromJson(const JsonReader& reader);

    std::string name = "Me";
    /// Level counter of earlier saves; on load it only raises levelTrack.
    int level = 1;
    int levelTrack = 1;
    int levelRamp = 1;
    int cash = 0;
    int diamond = 0;
    /// Days with at least one start (UTC calendar days).
    int dayActive = 0;
    /// Number of loads, that is, starts of the game.
    int session = 0;
    /// The rating prompt was submitted; it is not asked again.
    bool rated = false;
    /// UTC time of the last save, "MM/dd/yyyy HH:mm:ss"; empty before the first.
    std::string lastActiveTime;
    /// Slider values, 0..1.
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    /// 0 = low, 1 = high.
    int graphicQuality = 1;
    /// Zero-based index of the selected level within the selected mode.
    int currentTrackSelected = 0;
    GameMode currentModeSelected = GameMode::Track;
    /// Track levels 0..n-1 are playable.
    int numTrackUnlocked = 1;
    int numTrackFallBreakUnlocked = 0;
    /// The FallBreak announcement was shown (the levels open by numTrackFallBreakUnlocked).
    bool isFullBreakModeUnlocked = false;
    /// Index into the garage's car catalogue.
    int currentCarSelected = 0;
    /// 0/1: the free jump to the next checkpoint was used.
    int firstSkipCheckpoint = 0;
    std::vector<bool> listItemColorUnlocked;
    AdsData adsData;
    CarData carData;
    ActorData actorData;
    TempData tempData;
    ProgressData progressData;

    /// One entry per car for a new profile; not stored, so empty after a load from storage.
    std::vector<CarItemData> listCarDatas;

private:
    /// What a save must not miss, compared at each frame's end: a handful of numbers, so no
    /// serialising just to see that nothing moved.
    struct Stamp {
        int cash, diamond, levelTrack, numTrackUnlocked, numTrackFallBreakUnlocked;
        std::size_t cars, actors;
        long long rewardedAdsWatched;
        int receiveRewardIndex, dailyRewardLastDay, firstSkipCheckpoint, currentCarSelected;
        bool removedAds, isFullBreakModeUnlocked, rated;
        unsigned looksVersion, recordsVersion;
        bool operator==(const Stamp&) const = default;
    };
    Stamp MakeStamp() const;

    static bool isLoaded;
    static bool saveRequested;
    static bool saveFailing;
    static bool failureToldToPlayer;
    static bool warnNotKept;
    static double retryAt;
    static Stamp savedStamp;
};

}  // namespace game
