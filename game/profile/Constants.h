#pragma once

namespace game {

/// Sizes of the level lists and fixed rewards.
struct Constants {
    /// Cash paid by the home screen's free-cash rewarded ad.
    static constexpr int CASH_REWARD_ADS = 2000;
    /// Number of Track levels; the level list and unlocking stop here.
    static constexpr int MAX_LEVEL_TRACK = 25;
    static constexpr int MAX_LEVEL_FALL_BREAK = 4;
    /// Colour items per car.
    static constexpr int TOTAL_ITEM_COLOR = 20;
};

}  // namespace game
