#pragma once

#include <nlohmann/json.hpp>

#include "game/profile/JsonReader.h"

namespace game {

/// Progress record; kept in the document, not changed by the game.
class ProgressData {
public:
    /// Metres.
    float recordedHighestHeight = 0.0f;

    nlohmann::ordered_json ToJson() const;
    void FromJson(const JsonReader& reader);
};

}  // namespace game
