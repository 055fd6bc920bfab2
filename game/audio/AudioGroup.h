#pragma once

namespace game {

/// The mixer groups the game sets volumes on; stored and passed as an int.
enum class AudioGroup : int { Master = 0, Music = 1, Effect = 2, Car = 3, Environment = 4, UI = 5 };

/// How many AudioGroup values there are.
inline constexpr int kAudioGroupCount = 6;

}  // namespace game
