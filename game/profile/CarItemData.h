#pragma once

#include <vector>

namespace game {

/// Colour items of one car. Held in memory only: the stored profile has no such record.
struct CarItemData {
    std::vector<bool> listItemColorUnlocked;
    std::vector<bool> listItemColorEquip;
};

}  // namespace game
