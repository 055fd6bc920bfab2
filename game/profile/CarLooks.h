#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/CarCustomizeProperty.h"

namespace game {

/// Every car's look and its bought colour swatches, kept beside the profile under its own
/// preference key (kPrefsKey, one JSON object keyed by car id) and committed with it, so a look
/// paid for is on disk in the same commit as the cash it cost. A car never customized has no
/// entry and wears its catalogue look.
class CarLooks {
public:
    static constexpr const char* kPrefsKey = "car_looks";

    /// One car's entry.
    struct Entry {
        CarCustomizeProperty look;
        /// True once the player customized this car (the look replaces the catalogue's).
        bool customized = false;
        /// Colour swatches bought for this car (indices 0..TOTAL_ITEM_COLOR-1) and the one it
        /// wears (-1: none).
        std::vector<bool> colorUnlocked;
        int colorEquipped = -1;
    };

    /// The running game's looks (loaded and saved with UserData).
    static CarLooks& Current();

    /// The entry of `carId`, created with the catalogue defaults when missing.
    Entry& For(std::string_view carId);
    /// Null when the car has no entry.
    const Entry* Find(std::string_view carId) const;

    /// Reads the stored document; a missing, broken or partly wrong one keeps what it can
    /// (field by field, a bad field takes its default) and logs once. Replaces the entries. An
    /// unreadable document is kept under kBrokenPrefsKey, so the next save cannot lose it.
    void Load();
    static constexpr const char* kBrokenPrefsKey = "car_looks_broken";
    /// Writes the document to the preferences (the caller commits).
    void Store() const;
    /// The stored document: {"version": 1, "cars": {id: entry}}.
    nlohmann::ordered_json ToJson() const;
    /// Replaces the entries with those of `document`; what cannot be taken is noted by path.
    void FromJson(const nlohmann::json& document, std::vector<std::string>& problems);
    /// To be called after a change made through For(): the next profile save writes it.
    void MarkChanged() { ++version_; }
    unsigned version() const { return version_; }
    void Clear() { entries_.clear(); }
    const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }

private:
    std::map<std::string, Entry, std::less<>> entries_;
    unsigned version_ = 0;
};

}  // namespace game
