#pragma once

namespace game {

/// The flags that tell a freshly loaded scene how it was reached (memory only). They are
/// process-wide, so they survive every scene load; every folder of the game may read them.
struct HandOff {
    /// The next level load is a restart from inside the level (retry, checkpoint, restart).
    static inline bool isIngame = false;
    /// Order of the last checkpoint reached in the current level; -1 = none.
    static inline int checkpointIndex = -1;
    /// This level load comes from the next-checkpoint action (read and cleared by the HUD).
    static inline bool isUseNextCheckpoint = false;
    /// The garage was opened from the home panel rather than on the way to play.
    static inline bool isInGarageHome = false;
    /// Cleared by the home screen when it has loaded.
    static inline bool isPlayOver = false;

    /// All five flags back to their defaults (tests).
    static void Reset() {
        isIngame = false;
        checkpointIndex = -1;
        isUseNextCheckpoint = false;
        isInGarageHome = false;
        isPlayOver = false;
    }
};

}  // namespace game
