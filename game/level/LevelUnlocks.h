#pragma once

namespace game {

class UserData;

/// What getting past the newest Track level opens, the same whether it was won or skipped:
/// the next level (up to the last) and, once enough levels are open, the crash mode's first
/// level. `index` is the 0-based level got past; nothing changes unless it is the newest
/// unlocked one. True when something was opened (the profile is marked changed then).
bool UnlockAfterTrackLevel(UserData& profile, int index);

}  // namespace game
