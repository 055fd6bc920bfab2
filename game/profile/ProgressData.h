#pragma once

#include <nlohmann/json.hpp>

namespace game {

class JsonReader;

/// Progress record; kept in the document, not changed by the game.
class ProgressData {
public:
    /// Metres.
    float recordedHighestHeight = 0.0f;

    nlohmann::ordered_json ToJson() const;
    void FromJson(const JsonReader& reader);
};

}  // namespace game
