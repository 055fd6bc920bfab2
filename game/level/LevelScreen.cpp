#include "game/level/LevelScreen.h"

namespace game {

std::string LevelScreen::FormatScore(int value) {
    long long v = value;
    bool negative = v < 0;
    unsigned long long magnitude =
        negative ? static_cast<unsigned long long>(-v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    std::string out;
    int lead = static_cast<int>(digits.size()) % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

}  // namespace game
