#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/GameMode.h"

namespace game {

/// The medals of a level, worst to best.
enum class Medal { None, Bronze, Silver, Gold, Author };

/// "bronze", "silver", "gold", "author"; "" for none.
const char* MedalName(Medal medal);

/// The times (seconds from the start) a Track level's medals ask for, from its author time.
struct MedalTimes {
    double author = 0, gold = 0, silver = 0, bronze = 0;
};
/// All zero when `authorSeconds` is not positive (a level without an author time has no medals).
MedalTimes MedalTimesFor(double authorSeconds);
/// The autopilot's time is read once a frame and a run's clock counts physics steps, so the
/// same drive can measure up to a step longer: that much over the author time still earns it.
inline constexpr double kAuthorSlackSeconds = 0.025;
/// The best medal a run of `seconds` earns; none for a level without an author time or a run
/// without a time.
Medal MedalForTime(double seconds, double authorSeconds);
/// The best medal a crash-mode score earns against the level's required score.
Medal MedalForScore(int score, int required);

/// "0:23.68": a run's time, minutes and hundredths (cut, not rounded, so a time shown is never
/// better than the run); "-:--.--" for none.
std::string FormatRunTime(double seconds);
/// "-1.23" ahead of the best run, "+0.45" behind it (hundredths, rounded away from a tie:
/// a run level with the best shows "+0.00").
std::string FormatSplit(double delta);

/// The player's best runs, kept beside the profile under its own preference key (kPrefsKey,
/// one JSON document) and committed with it: per Track level the best time from the start and
/// that run's checkpoint times, per crash-mode level the best score; and whether the ghost of
/// the best run drives along.
class LevelRecords {
public:
    static constexpr const char* kPrefsKey = "level_records";
    static constexpr const char* kBrokenPrefsKey = "level_records_broken";

    /// One level's record. A Track level without a finished run from the start has
    /// bestSeconds 0; a crash-mode level without a win has bestScore 0.
    struct Entry {
        double bestSeconds = 0;
        /// Seconds from the start at each checkpoint of the best run, in course order.
        std::vector<double> splits;
        int bestScore = 0;
    };

    /// The running game's records (loaded and saved with UserData).
    static LevelRecords& Current();

    /// "track_03", "fallbreak_01": the key of a level (0-based index) in the document.
    static std::string KeyOf(GameMode mode, int index);

    /// Null when the level has no record.
    const Entry* Find(GameMode mode, int index) const;
    /// Keeps a Track run's time and splits when it beats the record (or there is none); true
    /// when it did. A time that is not positive is never kept.
    bool SubmitTime(int index, double seconds, const std::vector<double>& splits);
    /// The same for a crash-mode level's score.
    bool SubmitScore(int index, int score);

    /// The ghost of the best run drives along (on unless the player switched it off).
    bool ghostOn() const { return ghostOn_; }
    void SetGhostOn(bool on);

    /// Reads the stored document; a missing, broken or partly wrong one keeps what it can
    /// (field by field) and logs once. An unreadable document is kept under kBrokenPrefsKey,
    /// so the next save cannot lose it.
    void Load();
    /// Writes the document to the preferences (the caller commits).
    void Store() const;
    /// {"version": 1, "ghost": true, "levels": {key: {"best", "splits"} or {"score"}}}.
    nlohmann::ordered_json ToJson() const;
    /// Replaces the records with those of `document`; what cannot be taken is noted by path.
    void FromJson(const nlohmann::json& document, std::vector<std::string>& problems);
    /// Rises with every change, so the profile's end-of-frame save writes it.
    unsigned version() const { return version_; }
    void Clear();
    const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }

    /// Longest time kept (seconds): a run longer than a day is not a time.
    static constexpr double kMaxSeconds = 86400;

private:
    std::map<std::string, Entry, std::less<>> entries_;
    bool ghostOn_ = true;
    unsigned version_ = 0;
};

}  // namespace game
