#pragma once

#include <array>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "game/garage/customization/CustomizePanel.h"
#include "game/profile/CarCustomizeProperty.h"

namespace engine {
class Node;
}

namespace game {

class Oscilation;
class SelectOptionPanel;
class SimpleSlider;

/// The rim editor: rim and tyre styles previewed on the car's wheels (the front wheels turned
/// to show the rim) and the suspension height previewed by moving the spring's anchor, the
/// body following on the spring. Apply charges cashPerPaint and keeps all three; closing
/// without Apply undoes the preview.
class CustomizeRimUIController : public CustomizePanel {
public:
    /// Degrees the front wheels turn so the rim faces the viewer.
    static constexpr float kFrontWheelTurn = 25;

    std::string carId;
    /// Rim style (CarStyling::RimIds order).
    engine::Ref<SelectOptionPanel> selectWheelPanel;
    /// Tyre style (CarStyling::TyreIds order).
    engine::Ref<SelectOptionPanel> selectTirePanel;
    engine::Ref<SimpleSlider> distanceSlider;
    engine::Ref<Oscilation> oscilation;
    /// Show the chosen styles' names.
    engine::Ref<engine::Text> rimName;
    engine::Ref<engine::Text> tireName;
    /// The rim panel's wheel picture; its children "Spoke0".. are shown as the style has them.
    engine::Ref<engine::Node> rimPicture;

    /// Spokes the picture draws for rim style `rim` (0: a solid dish).
    static int SpokesOf(int rim);
    /// Rim index, tyre index and suspension after an apply.
    std::function<void(int, int, float)> OnApply;

    // Given by the owner before the editor shows.
    CarCustomizeProperty carCustomizeProperty;
    /// The displayed car (with a CarVisualKeeper).
    engine::Ref<engine::Node> carObject;
    /// What the spring moves: the car's body.
    engine::Ref<engine::Node> chassis;
    /// World position of the spring's anchor at suspension 0.
    glm::vec3 chassisStartPosition{0};
    glm::vec3 suspensionDirection{0, 1, 0};

    int wheelIndex = 0;
    int startWheelIndex = 0;
    int tireIndex = 0;
    int startTireIndex = 0;
    float suspension = 0;
    float startSuspension = 0;
    /// The rim of each wheel position now (child 0).
    std::array<engine::Ref<engine::Node>, 4> wheels;

    void OnUIShow();
    void OnUIHide();
    void OnWheelIndexChanged(int index);
    void OnTireIndexChanged(int index);
    void OnSuspensionChange(float value);
    void Apply();
    /// Puts the models of rim style `rim` and tyre style `tyre` on the four wheels, the front
    /// ones turned towards the viewer.
    void ChangeWheel(int rim, int tyre);
    void ChangeSuspension(float value);

    void Show() override;
    void Hide() override;
    void Awake() override;
    /// Leaving the garage with the editor open undoes the preview too.
    void OnDisable() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void TurnFrontWheels(float degrees);
    void CollectWheels();
    void ShowNames();
    bool wheelsTurned_ = false;
    bool shown_ = false;
};

}  // namespace game
