#pragma once

#include <string>

namespace game {

/// The two ways to play. Stored in the profile as its integer value, so values never change.
enum class GameMode : int {
    Track = 0,      ///< race to the finish over stunt levels with checkpoints
    FallBreak = 1,  ///< crash levels scored by damage
};

/// The member name ("Track", "FallBreak"), as analytics reports it; a value outside the
/// enumeration gives its number.
std::string GameModeName(GameMode mode);

}  // namespace game
