#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

/// A JSON document the game keeps beside the profile under its own preference key.
struct StoredDocument {
    const char* key;
    /// Where an unreadable document is kept, so the next save cannot lose it.
    const char* brokenKey;
    /// Ends the log line of an unreadable document ("the cars wear their own looks").
    std::string_view whenBroken;
    /// Names what happened to the values the reader refused ("took the defaults for").
    std::string_view whenPartlyRead;

    /// Hands the stored object to `read`, which notes what it could not take; logs those in
    /// one line. A document that is not a JSON object is copied to brokenKey and committed at
    /// once, with one log line, and `read` is not called. Nothing stored: nothing happens.
    void Load(
        const std::function<void(const nlohmann::json&, std::vector<std::string>&)>& read) const;
};

}  // namespace game
