#include "game/profile/UserData.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/CarLooks.h"
#include "game/profile/Constants.h"
#include "game/profile/JsonReader.h"
#include "game/profile/JsonWriter.h"
#include "game/profile/LevelRecords.h"
#include "game/profile/SaturatingAdd.h"

namespace game {

std::unique_ptr<UserData> UserData::current;
bool UserData::isLoaded = false;
bool UserData::saveRequested = false;
bool UserData::saveFailing = false;
bool UserData::failureToldToPlayer = false;
bool UserData::warnNotKept = false;
double UserData::retryAt = 0;
UserData::Stamp UserData::savedStamp{};

namespace {

constexpr int kNewProfileCarCount = 16;
// A log line lists this many unreadable values at most; a broken document may have thousands.
constexpr std::size_t kProblemsListed = 8;

// Must produce what ParseInvariantDateTime accepts, because the next load reads it back. 3 July
// 2024, 9:05 becomes "07/03/2024 09:05:00", 19 characters.
std::string FormatInvariantDateTime(const engine::CalendarTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour,
                  t.minute, t.second);
    return buf;
}

// Reads 1..maxDigits digits at `pos`.
bool ReadNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& out) {
    int digits = 0;
    int value = 0;
    // Stops after maxDigits, so the four digits of a year cannot overflow the int. For "7/" with a
    // maximum of two, it yields 7 and leaves `pos` on the slash.
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits < minDigits) return false;
    out = value;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// "MM/dd/yyyy HH:mm:ss", the invariant culture's general date and time. One-digit fields are
// accepted too, as the invariant parser does.
std::optional<engine::CalendarTime> ParseInvariantDateTime(std::string_view text) {
    engine::CalendarTime t;
    std::size_t pos = 0;
    // The && and || chain reads strictly left to right, each step moving `pos` for the next. The
    // final size check rejects trailing text.
    if (!ReadNumber(text, pos, 1, 2, t.month) || !Expect(text, pos, '/') ||
        !ReadNumber(text, pos, 1, 2, t.day) || !Expect(text, pos, '/') ||
        !ReadNumber(text, pos, 4, 4, t.year) || !Expect(text, pos, ' ') ||
        !ReadNumber(text, pos, 1, 2, t.hour) || !Expect(text, pos, ':') ||
        !ReadNumber(text, pos, 1, 2, t.minute) || !Expect(text, pos, ':') ||
        !ReadNumber(text, pos, 1, 2, t.second) || pos != text.size())
        return std::nullopt;
    // Checked as a calendar date only: a time point of year 6024 does not fit the clock's
    // nanosecond count.
    std::chrono::year_month_day date{std::chrono::year(t.year),
                                     std::chrono::month(static_cast<unsigned>(t.month)),
                                     std::chrono::day(static_cast<unsigned>(t.day))};
    // year_month_day accepts year 0, hence the separate lower bound. The time fields need no such
    // bound, as ReadNumber takes no minus sign.
    if (t.year < 1 || !date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;  // e.g. 02/30/2024
    return t;
}

/// The kept broken documents' keys, oldest first; lines naming no kept document are dropped.
std::vector<std::string> BrokenDocumentKeys() {
    std::vector<std::string> keys;
    std::string list = engine::Prefs::GetString(UserData::kBrokenListPrefsKey);
    std::string_view prefix = UserData::kBrokenPrefsKeyPrefix;
    for (std::size_t start = 0; start < list.size();) {
        std::size_t end = std::min(list.find('\n', start), list.size());
        std::string key = list.substr(start, end - start);
        start = end + 1;
        if (key.compare(0, prefix.size(), prefix) == 0 && engine::Prefs::HasKey(key) &&
            std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(std::move(key));
    }
    return keys;
}

std::string NewBrokenDocumentKey(const std::vector<std::string>& taken) {
    engine::CalendarTime t = engine::WallClock::UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    std::string base = UserData::kBrokenPrefsKeyPrefix + std::string(stamp);
    std::string key = base;
    for (int n = 2;
         engine::Prefs::HasKey(key) || std::find(taken.begin(), taken.end(), key) != taken.end();
         ++n)
        key = base + "-" + std::to_string(n);
    return key;
}

/// Adds `text` to the kept broken documents, dropping the oldest beyond the bound, and makes
/// it the latest backup; the key it is kept under.
std::string KeepBrokenDocument(const std::string& text) {
    std::vector<std::string> keys = BrokenDocumentKeys();
    auto keep = [&keys](const std::string& document) {
        std::string key = NewBrokenDocumentKey(keys);
        engine::Prefs::SetString(key, document);
        keys.push_back(key);
        return key;
    };
    // A backup from before the list, or one the list lost, joins it rather than being written
    // over.
    std::string previous = engine::Prefs::GetString(UserData::kBackupPrefsKey);
    if (!previous.empty() && (keys.empty() || engine::Prefs::GetString(keys.back()) != previous))
        keep(previous);
    std::string key = keep(text);
    while (keys.size() > static_cast<std::size_t>(UserData::kKeptBrokenDocuments)) {
        engine::Prefs::DeleteKey(keys.front());
        keys.erase(keys.begin());
    }
    std::string list;
    for (const std::string& k : keys) list += k + "\n";
    engine::Prefs::SetString(UserData::kBrokenListPrefsKey, list);
    engine::Prefs::SetString(UserData::kBackupPrefsKey, text);
    return key;
}

void LogProblems(const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    engine::Log::Warning("user_data: ", problems.size(), " unreadable values kept their defaults: ",
                         JsonReader::Joined(problems, kProblemsListed));
}

}  // namespace

// Save passes the document through here and Load through DecryptData, so the two must remain
// inverses. Otherwise Load would no longer find a JSON object and would start a new profile.
std::string UserData::EncryptData(std::string_view data, std::string_view /*key*/) {
    return std::string(data);
}

std::string UserData::DecryptData(std::string_view data, std::string_view /*key*/) {
    return std::string(data);
}

void UserData::ResetForTests() {
    current.reset();
    isLoaded = false;
    saveRequested = false;
    saveFailing = false;
    failureToldToPlayer = false;
    warnNotKept = false;
    retryAt = 0;
    savedStamp = {};
    CarLooks::Current().Clear();
    LevelRecords::Current().Clear();
}

bool UserData::Load(bool forceReload) {
    if (isLoaded && !forceReload) return false;

    auto loaded = std::make_unique<UserData>();
    bool fromStorage = false;
    std::string text = engine::Prefs::GetString(kPrefsKey);
    if (!text.empty()) {
        nlohmann::json document = JsonReader::Parse(DecryptData(text, ""));
        if (document.is_object()) {
            std::vector<std::string> problems;
            loaded->FromJson(JsonReader(document, "", problems));
            LogProblems(problems);
            fromStorage = true;
        } else {
            // Keep the unreadable text where the next save cannot overwrite it, and commit at
            // once: a kill before the next save must not lose it either.
            std::string key = KeepBrokenDocument(text);
            bool kept = engine::Prefs::Save();
            engine::Log::Warning("user_data is not a readable profile (", text.size(), " bytes); ",
                                 kept ? "kept it under " : "could not keep it under ", key,
                                 " and started a new profile");
        }
    }
    if (!fromStorage) loaded->CreateDefaultData();
    loaded->OnAfterDeserialize();
    CarLooks::Current().Load();
    LevelRecords::Current().Load();

    if (current)
        *current = std::move(*loaded);
    else
        current = std::move(loaded);
    isLoaded = true;
    savedStamp = current->MakeStamp();
    return true;
}

bool UserData::Save() {
    if (!current || !isLoaded) return false;
    current->OnBeforeSerialize();
    engine::Prefs::SetString(kPrefsKey, EncryptData(JsonWriter::Dump(current->ToJson()), ""));
    // One commit with the profile: a look is never on disk without the cash it cost, or the
    // other way round.
    CarLooks::Current().Store();
    LevelRecords::Current().Store();
    saveRequested = false;
    savedStamp = current->MakeStamp();
    if (!engine::Prefs::Save()) {
        if (!saveFailing)
            engine::Log::Error(
                "user_data: saving the profile failed; it stays in memory for the "
                "next save");
        saveFailing = true;
        return false;
    }
    if (saveFailing) engine::Log::Info("user_data: saving works again");
    saveFailing = false;
    failureToldToPlayer = false;
    return true;
}

void UserData::MarkChanged() {
    saveRequested = true;
}

void UserData::WarnProgressNotKept() {
    warnNotKept = true;
}

void UserData::SaveIfChanged(double realSeconds) {
    if (warnNotKept) {
        warnNotKept = false;
        engine::Platform::ShowToast(kNotKeptToast);
    }
    if (!current || !isLoaded) return;
    const bool due = saveRequested || current->MakeStamp() != savedStamp ||
                     (saveFailing && realSeconds >= retryAt);
    if (!due) return;
    if (Save()) return;
    // Kept in memory and tried again a little later, or at the next change.
    retryAt = realSeconds + kSaveRetrySeconds;
    if (!failureToldToPlayer) {
        failureToldToPlayer = true;
        engine::Platform::ShowToast(kSaveFailedToast);
    }
}

UserData::Stamp UserData::MakeStamp() const {
    long long rewardedAdsWatched = 0;
    for (const RewardedAdCounter& c : adsData.rewardedAdCounters) rewardedAdsWatched += c.count;
    return {cash,
            diamond,
            levelTrack,
            numTrackUnlocked,
            numTrackFallBreakUnlocked,
            carData.carIds.size(),
            actorData.actorIds.size(),
            rewardedAdsWatched,
            tempData.receiveRewardIndex,
            tempData.dailyRewardLastDay,
            firstSkipCheckpoint,
            currentCarSelected,
            adsData.removedAds,
            isFullBreakModeUnlocked,
            rated,
            CarLooks::Current().version(),
            LevelRecords::Current().version()};
}

void UserData::CreateDefaultData() {
    diamond = 0;
    cash = 0;
    firstSkipCheckpoint = 0;
    soundVolume = 1.0f;
    musicVolume = 1.0f;
    level = 1;
    levelTrack = 1;
    levelRamp = 1;
    numTrackUnlocked = 1;
    numTrackFallBreakUnlocked = 0;
    isFullBreakModeUnlocked = false;
    listItemColorUnlocked.assign(Constants::TOTAL_ITEM_COLOR, false);
    for (int i = 0; i < kNewProfileCarCount; ++i) {
        // Entries are appended, so this expects a newly constructed profile; a second call on the
        // same object would leave 32 cars.
        CarItemData& car = listCarDatas.emplace_back();
        car.listItemColorUnlocked.assign(Constants::TOTAL_ITEM_COLOR, false);
        car.listItemColorEquip.assign(Constants::TOTAL_ITEM_COLOR, false);
    }
}

void UserData::OnBeforeSerialize() {
    lastActiveTime = FormatInvariantDateTime(engine::WallClock::UtcNow());
}

void UserData::OnAfterDeserialize() {
    if (auto last = ParseInvariantDateTime(lastActiveTime)) {
        engine::CalendarTime now = engine::WallClock::UtcNow();
        // Compares dates, not elapsed time: a save at 23:59 and a start at 00:01 add a day, two
        // starts on one date add none, and a week's absence adds one.
        if (now.year != last->year || now.month != last->month || now.day != last->day)
            dayActive = SaturatingAdd(dayActive, 1);
    } else if (dayActive == 0) {
        // An empty or unreadable time still counts today as the first day, but a count already
        // above 0 is left alone.
        dayActive = 1;
    }
    // Level 7 with levelTrack 3 gives 7; level 2 with levelTrack 5 keeps 5.
    levelTrack = std::max(levelTrack, level);
    session = SaturatingAdd(session, 1);
    carData.OnAfterDeserialize();
    actorData.OnAfterDeserialize();
    // Local time here, unlike the UTC dates above: the daily reward follows the player's own
    // calendar.
    tempData.todayDayOfYear = engine::WallClock::LocalNow().dayOfYear;
}

// ordered_json keeps insertion order, so the order of these lines is the order in the stored text.
nlohmann::ordered_json UserData::ToJson() const {
    nlohmann::ordered_json j;
    j["name"] = name;
    j["level"] = level;
    j["levelTrack"] = levelTrack;
    j["levelRamp"] = levelRamp;
    j["cash"] = cash;
    j["diamond"] = diamond;
    j["dayActive"] = dayActive;
    j["session"] = session;
    j["rated"] = rated;
    j["lastActiveTime"] = lastActiveTime;
    j["soundVolume"] = JsonWriter::Float(soundVolume);
    j["musicVolume"] = JsonWriter::Float(musicVolume);
    j["graphicQuality"] = graphicQuality;
    j["currentTrackSelected"] = currentTrackSelected;
    // Stored as a number, so renumbering GameMode would change the meaning of existing saves.
    j["currentModeSelected"] = static_cast<int>(currentModeSelected);
    j["numTrackUnlocked"] = numTrackUnlocked;
    j["numTrackFallBreakUnlocked"] = numTrackFallBreakUnlocked;
    j["isFullBreakModeUnlocked"] = isFullBreakModeUnlocked;
    j["currentCarSelected"] = currentCarSelected;
    j["firstSkipCheckpoint"] = firstSkipCheckpoint;
    j["listItemColorUnlocked"] = listItemColorUnlocked;
    j["adsData"] = adsData.ToJson();
    j["carData"] = carData.ToJson();
    j["actorData"] = actorData.ToJson();
    j["tempData"] = tempData.ToJson();
    j["progressData"] = progressData.ToJson();
    return j;
}

void UserData::FromJson(const JsonReader& reader) {
    reader.Read("name", name);
    reader.Read("level", level);
    reader.Read("levelTrack", levelTrack);
    reader.Read("levelRamp", levelRamp);
    reader.Read("cash", cash);
    reader.Read("diamond", diamond);
    reader.Read("dayActive", dayActive);
    reader.Read("session", session);
    reader.Read("rated", rated);
    reader.Read("lastActiveTime", lastActiveTime);
    reader.Read("soundVolume", soundVolume, 0.0f, 1.0f);
    reader.Read("musicVolume", musicVolume, 0.0f, 1.0f);
    reader.Read("graphicQuality", graphicQuality, 0, 1);
    // Indices reach lists and arithmetic (level + 1): one past any list is no index.
    reader.Read("currentTrackSelected", currentTrackSelected, 0, Constants::MAX_LEVEL_FILES - 1);
    int mode = static_cast<int>(currentModeSelected);
    reader.Read("currentModeSelected", mode, static_cast<int>(GameMode::Track),
                static_cast<int>(GameMode::FallBreak));
    currentModeSelected = static_cast<GameMode>(mode);
    reader.Read("numTrackUnlocked", numTrackUnlocked, 0, Constants::MAX_LEVEL_FILES);
    reader.Read("numTrackFallBreakUnlocked", numTrackFallBreakUnlocked, 0,
                Constants::MAX_LEVEL_FILES);
    reader.Read("isFullBreakModeUnlocked", isFullBreakModeUnlocked);
    reader.Read("currentCarSelected", currentCarSelected, 0, Constants::MAX_CARS - 1);
    reader.Read("firstSkipCheckpoint", firstSkipCheckpoint, 0, 1);
    reader.Read("listItemColorUnlocked", listItemColorUnlocked);
    adsData.FromJson(reader.Child("adsData"));
    carData.FromJson(reader.Child("carData"));
    actorData.FromJson(reader.Child("actorData"));
    tempData.FromJson(reader.Child("tempData"));
    progressData.FromJson(reader.Child("progressData"));
}

}  // namespace game
