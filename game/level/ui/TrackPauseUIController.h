#pragma once

#include <string>

#include "engine/core/Object.h"
#include "game/ui/BaseUIController.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class SimpleSlider;
class UserData;

/// The pause screen: music and sound volume sliders, the low/high graphics toggle, the ghost
/// switch, continue and home. Inside a level (isIngame) game time stands still exactly while its
/// node is active.
class TrackPauseUIController : public BaseUIController {
public:
    engine::Ref<SimpleSlider> musicSlider;
    engine::Ref<SimpleSlider> soundSlider;
    /// "55%" labels.
    engine::Ref<engine::Text> textMusicVolume;
    engine::Ref<engine::Text> textSoundVolume;
    /// Slider fills (fill amount = value).
    engine::Ref<engine::Image> filledImageMusicVolume;
    engine::Ref<engine::Image> filledImageSoundVolume;
    /// The two states of the graphics toggle; one is active.
    engine::Ref<engine::Image> imgGraphicLow;
    engine::Ref<engine::Image> imgGraphicHigh;
    /// The two states of the ghost switch; one is active.
    engine::Ref<engine::Image> imgGhostOff;
    engine::Ref<engine::Image> imgGhostOn;
    /// Opened inside a level: stops game time and switches the car's collision particles.
    bool isIngame = true;
    /// The profile, taken on the screen's first frame.
    UserData* current = nullptr;

    /// Slider callbacks: label, fill, profile value and mixer group (Music / Effect).
    void OnMusicSliderUpdate(float value);
    void OnSoundSliderUpdate(float value);
    /// Deactivates the screen (time runs again).
    void Continue();
    /// Interstitial, then the home scene; the screen stays open (time stopped) meanwhile.
    void BackHome();
    /// Flips graphicQuality between 0 (quality level 0) and 1 (quality level 2).
    void OnClickGraphicQuality();
    /// Switches the best run's ghost off or on (kept with the records, so it stays so).
    void OnClickGhost();
    /// The label of a slider value: whole percent, cut not rounded ("55%" for 0.555).
    static std::string PercentText(float value);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    void ShowGraphic(int quality);
    void ShowGhost(bool on);
    void ApplyParticles(bool on);
};

}  // namespace game
