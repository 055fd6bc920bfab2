#pragma once

#include "engine/core/Event.h"

namespace game {

/// The profile's two purses as events, so that what spends or pays (the garage, the daily
/// reward) need not know the screens that show the purses or sell more (the home screen).
struct Purse {
    enum class Kind { Cash, Diamond };

    /// The purse's amount in the profile changed; its labels show it again.
    static engine::Event<Kind>& Changed() {
        static engine::Event<Kind> event;
        return event;
    }
    /// A purchase wanted more than the purse holds; the screen that sells more opens.
    static engine::Event<Kind>& ShortOf() {
        static engine::Event<Kind> event;
        return event;
    }
};

}  // namespace game
