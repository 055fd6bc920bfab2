#pragma once

#include <glm/glm.hpp>

#include "game/profile/LevelRecords.h"

namespace game {

/// The colour a medal is drawn in on every screen (the level lists, the level-complete screen).
inline glm::vec4 MedalColour(Medal medal) {
    switch (medal) {
        case Medal::Bronze:
            return {0.80f, 0.50f, 0.26f, 1};
        case Medal::Silver:
            return {0.80f, 0.83f, 0.88f, 1};
        case Medal::Gold:
            return {1.00f, 0.80f, 0.16f, 1};
        case Medal::Author:
            return {0.30f, 0.88f, 0.62f, 1};
        case Medal::None:
            break;
    }
    return {0.22f, 0.25f, 0.33f, 1};
}

/// "BRONZE", "SILVER", "GOLD", "AUTHOR"; "" for none.
inline const char* MedalTitle(Medal medal) {
    switch (medal) {
        case Medal::Bronze:
            return "BRONZE";
        case Medal::Silver:
            return "SILVER";
        case Medal::Gold:
            return "GOLD";
        case Medal::Author:
            return "AUTHOR";
        case Medal::None:
            break;
    }
    return "";
}

}  // namespace game
