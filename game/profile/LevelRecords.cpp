#include "game/profile/LevelRecords.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/JsonReader.h"
#include "game/profile/JsonWriter.h"
#include "game/profile/StoredDocument.h"

namespace game {
namespace {

constexpr int kDocumentVersion = 1;
constexpr int kMaxLevelNumber = 99;
constexpr std::size_t kMaxSplits = 64;

// The author time is the autopilot's: it knows the course and never brakes late. The keyboard
// driver of the level tests, a quarter of a second late on the keys and steering by what it
// sees like a careful player, ends 2 to 23 % behind it (9 % on the median level), and a new
// player further still. So gold (8 % over) asks for a run better than the keyboard driver's on
// most levels; silver (25 %) for a clean run without a big mistake; bronze (75 %) for any finish
// that did not stop on the way.
constexpr double kGoldRatio = 1.08;
constexpr double kSilverRatio = 1.25;
constexpr double kBronzeRatio = 1.75;

// The crash mode's win already asks for the required score, so bronze is that win; the props
// of a level give roughly twice the requirement to a car that hits them all, and the author
// medal is left out there (nothing measured drives a crash level to its most).
constexpr double kFallBreakSilverRatio = 1.5;
constexpr double kFallBreakGoldRatio = 2.0;

/// "track_NN" or "fallbreak_NN" with NN 01..99.
bool IsLevelKey(std::string_view key) {
    for (const char* prefix : {"track_", "fallbreak_"}) {
        const std::string_view p(prefix);
        if (key.size() != p.size() + 2 || key.substr(0, p.size()) != p) continue;
        const char a = key[p.size()], b = key[p.size() + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return false;
        return !(a == '0' && b == '0');
    }
    return false;
}

void ReadEntry(const JsonReader& r, LevelRecords::Entry& e) {
    r.Read("best", e.bestSeconds, 0.0, LevelRecords::kMaxSeconds);
    if (const nlohmann::json* list = r.Find("splits")) {
        // Checkpoint times rise along the course and come before the finish; a list that does
        // not is dropped whole, as its deltas would mislead.
        bool good = list->is_array() && list->size() <= kMaxSplits;
        std::vector<double> splits;
        for (std::size_t i = 0; good && i < list->size(); ++i) {
            const std::optional<double> v = JsonReader::Number((*list)[i]);
            good = v && *v > 0 && (splits.empty() || *v >= splits.back()) &&
                   (e.bestSeconds <= 0 || *v <= e.bestSeconds);
            if (good) splits.push_back(*v);
        }
        if (good)
            e.splits = std::move(splits);
        else
            r.Note("splits", "rising checkpoint times before the best time");
    }
    r.Read("score", e.bestScore, 0, INT_MAX);
    r.NoteUnknownKeys({"best", "splits", "score"});
}

}  // namespace

const char* MedalName(Medal medal) {
    switch (medal) {
        case Medal::Bronze:
            return "bronze";
        case Medal::Silver:
            return "silver";
        case Medal::Gold:
            return "gold";
        case Medal::Author:
            return "author";
        case Medal::None:
            break;
    }
    return "";
}

MedalTimes MedalTimesFor(double authorSeconds) {
    if (!(authorSeconds > 0)) return {};
    return {authorSeconds, authorSeconds * kGoldRatio, authorSeconds * kSilverRatio,
            authorSeconds * kBronzeRatio};
}

Medal MedalForTime(double seconds, double authorSeconds) {
    const MedalTimes t = MedalTimesFor(authorSeconds);
    if (t.author <= 0 || !(seconds > 0)) return Medal::None;
    if (seconds <= t.author + kAuthorSlackSeconds) return Medal::Author;
    if (seconds <= t.gold) return Medal::Gold;
    if (seconds <= t.silver) return Medal::Silver;
    if (seconds <= t.bronze) return Medal::Bronze;
    return Medal::None;
}

Medal MedalForScore(int score, int required) {
    if (required <= 0 || score < required) return Medal::None;
    const double s = score;
    if (s >= required * kFallBreakGoldRatio) return Medal::Gold;
    if (s >= required * kFallBreakSilverRatio) return Medal::Silver;
    return Medal::Bronze;
}

std::string FormatRunTime(double seconds) {
    if (!(seconds > 0) || seconds > LevelRecords::kMaxSeconds) return "-:--.--";
    // A hair added before cutting: 23.68 stored as 23.679999... still shows 23.68.
    const long long hundredths = static_cast<long long>(seconds * 100 + 1e-6);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

std::string FormatSplit(double delta) {
    if (!std::isfinite(delta)) return "";
    const long long hundredths = std::llround(std::fabs(delta) * 100);
    char text[32];
    std::snprintf(text, sizeof text, "%c%lld.%02lld", delta < 0 && hundredths > 0 ? '-' : '+',
                  hundredths / 100, hundredths % 100);
    return text;
}

LevelRecords& LevelRecords::Current() {
    static LevelRecords records;
    return records;
}

std::string LevelRecords::KeyOf(GameMode mode, int index) {
    char text[32];
    std::snprintf(text, sizeof text, "%s_%02d", mode == GameMode::FallBreak ? "fallbreak" : "track",
                  index + 1);
    return text;
}

const LevelRecords::Entry* LevelRecords::Find(GameMode mode, int index) const {
    auto it = entries_.find(KeyOf(mode, index));
    return it == entries_.end() ? nullptr : &it->second;
}

bool LevelRecords::SubmitTime(int index, double seconds, const std::vector<double>& splits) {
    if (index < 0 || index >= kMaxLevelNumber || !(seconds > 0) || seconds > kMaxSeconds)
        return false;
    Entry& e = entries_[KeyOf(GameMode::Track, index)];
    if (e.bestSeconds > 0 && seconds >= e.bestSeconds) return false;
    e.bestSeconds = seconds;
    e.splits.assign(splits.begin(), splits.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(splits.size(), kMaxSplits)));
    ++version_;
    return true;
}

bool LevelRecords::SubmitScore(int index, int score) {
    if (index < 0 || index >= kMaxLevelNumber || score <= 0) return false;
    Entry& e = entries_[KeyOf(GameMode::FallBreak, index)];
    if (score <= e.bestScore) return false;
    e.bestScore = score;
    ++version_;
    return true;
}

void LevelRecords::SetGhostOn(bool on) {
    if (on == ghostOn_) return;
    ghostOn_ = on;
    ++version_;
}

void LevelRecords::Clear() {
    entries_.clear();
    ghostOn_ = true;
}

nlohmann::ordered_json LevelRecords::ToJson() const {
    nlohmann::ordered_json levels = nlohmann::ordered_json::object();
    for (const auto& [key, e] : entries_) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        if (e.bestSeconds > 0) {
            // To the microsecond: steps of 0.02 s add up to 4.6000000000000005 otherwise.
            auto rounded = [](double s) { return std::round(s * 1e6) / 1e6; };
            j["best"] = rounded(e.bestSeconds);
            nlohmann::ordered_json splits = nlohmann::ordered_json::array();
            for (double s : e.splits) splits.push_back(rounded(s));
            j["splits"] = std::move(splits);
        }
        if (e.bestScore > 0) j["score"] = e.bestScore;
        levels[key] = std::move(j);
    }
    nlohmann::ordered_json doc;
    doc["version"] = kDocumentVersion;
    doc["ghost"] = ghostOn_;
    doc["levels"] = std::move(levels);
    return doc;
}

void LevelRecords::FromJson(const nlohmann::json& document, std::vector<std::string>& problems) {
    Clear();
    const JsonReader root(document, "", problems);
    int version = kDocumentVersion;
    root.Read("version", version, 1, INT_MAX);
    if (version > kDocumentVersion)
        engine::Log::WarningOnce("level records version",
                                 "level_records: written by a newer game (version ", version,
                                 "); reading what this one knows");
    root.Read("ghost", ghostOn_);
    root.NoteUnknownKeys({"version", "ghost", "levels"});
    const nlohmann::json* levels = root.Object("levels");
    if (!levels) return;
    const JsonReader list(*levels, "levels", problems);
    for (const auto& [key, value] : levels->items()) {
        if (!IsLevelKey(key)) {
            problems.push_back("levels." + key.substr(0, 40));
            continue;
        }
        if (!value.is_object()) {
            list.Note(key, "an object");
            continue;
        }
        Entry e;
        ReadEntry(JsonReader(value, "levels." + key, problems), e);
        entries_.emplace(key, std::move(e));
    }
}

void LevelRecords::Load() {
    Clear();
    StoredDocument{kPrefsKey, kBrokenPrefsKey, "the levels start without records", "dropped"}.Load(
        [this](const nlohmann::json& document, std::vector<std::string>& problems) {
            FromJson(document, problems);
        });
    ++version_;
}

void LevelRecords::Store() const {
    engine::Prefs::SetString(kPrefsKey, JsonWriter::Dump(ToJson()));
}

}  // namespace game
