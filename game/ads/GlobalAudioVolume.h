#pragma once

namespace game {

/// The volume of everything the game plays, over and above the player's settings: the ad
/// managers turn it to 0 while a full-screen ad covers the game and back to 1 after. It acts
/// on the mixer's master group: 0 silences it, anything above gives the master back the
/// level the player's settings (AudioMaster) hold. Main thread only.
class GlobalAudioVolume {
public:
    /// 0 silences the game; any other value restores the settings' level.
    static void Set(float volume);
    /// 0 while the master is silent (silenced here, or the player's master volume is 0),
    /// else 1.
    static float Get();
};

}  // namespace game
