#include "game/level/LevelScreen.h"

#include "game/profile/Utility.h"

namespace game {

std::string LevelScreen::FormatScore(int value) {
    // The grouping every screen uses, with the score's two digits at least ("07").
    std::string out = Utility::Grouped(value);
    const std::size_t sign = value < 0 ? 1 : 0;
    if (out.size() - sign < 2) out.insert(sign, "0");
    return out;
}

}  // namespace game
