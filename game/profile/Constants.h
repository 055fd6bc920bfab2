#pragma once

namespace game {

/// Sizes of the level lists and fixed rewards.
struct Constants {
    /// Cash paid by the home screen's free-cash rewarded ad.
    static constexpr int CASH_REWARD_ADS = 2000;
    /// Number of Track levels; the level list and unlocking stop here.
    static constexpr int MAX_LEVEL_TRACK = 25;
    static constexpr int MAX_LEVEL_FALL_BREAK = 4;
    /// The most level files of one mode the loader reads; a stored level index lies below it.
    static constexpr int MAX_LEVEL_FILES = 99;
    /// The most cars the garage's list holds (the car catalogue reads no more); a stored car
    /// index lies below it.
    static constexpr int MAX_CARS = 256;
    /// Days of the daily reward, claimed one a day in order.
    static constexpr int DAILY_REWARD_DAYS = 7;
    /// Colour items per car.
    static constexpr int TOTAL_ITEM_COLOR = 20;
};

}  // namespace game
