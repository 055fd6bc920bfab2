/*
 * Turns a game mode into its name, or its number when no case matches.
 */
#include "game/profile/GameMode.h"

namespace game {

std::string GameModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Track:
            return "Track";
        case GameMode::FallBreak:
            return "FallBreak";
    }
    return std::to_string(static_cast<int>(mode));
}

}  // namespace game
