#include "game/garage/customization/CustomizeRimUIController.h"

#include <iterator>

#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "game/garage/customization/CarVisualKeeper.h"
#include "game/garage/customization/SelectOptionPanel.h"
#include "game/ui/SimpleSlider.h"
#include "game/visuals/Oscilation.h"
#include "vehicle/look/CarStyling.h"

namespace game {

void CustomizeRimUIController::Awake() {
    CustomizePanel::Awake();
    engine::Ref<CustomizeRimUIController> self(this);
    if (SelectOptionPanel* rims = selectWheelPanel.get())
        rims->OnIndexChanged = [self](int i) {
            if (self) self->OnWheelIndexChanged(i);
        };
    if (SelectOptionPanel* tyres = selectTirePanel.get())
        tyres->OnIndexChanged = [self](int i) {
            if (self) self->OnTireIndexChanged(i);
        };
    if (SimpleSlider* slider = distanceSlider.get())
        slider->OnValueChanged = [self](float v) {
            if (self) self->OnSuspensionChange(v);
        };
}

void CustomizeRimUIController::Show() {
    CustomizePanel::Show();
    OnUIShow();
}

void CustomizeRimUIController::Hide() {
    CustomizePanel::Hide();
    OnUIHide();
}

void CustomizeRimUIController::OnUIShow() {
    shown_ = true;
    startWheelIndex = wheelIndex;
    startTireIndex = tireIndex;
    suspension = startSuspension = carCustomizeProperty.suspension;
    CollectWheels();
    ShowNames();
}

void CustomizeRimUIController::ShowNames() {
    auto name = [](const std::vector<std::string>& names, int i) {
        return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : std::string();
    };
    if (rimName) rimName->text = name(vehicle::CarStyling::RimNames(), wheelIndex);
    if (tireName) tireName->text = name(vehicle::CarStyling::TyreNames(), tireIndex);
    if (engine::Node* picture = rimPicture.get()) {
        // The picture's spokes, spread evenly, as many as the style's.
        const int spokes = SpokesOf(wheelIndex);
        for (int k = 0;; ++k) {
            engine::Node* arm = picture->Find("Spoke" + std::to_string(k));
            if (!arm) break;
            arm->SetActive(k < spokes);
            if (k < spokes)
                arm->transform().SetLocalRotation(
                    engine::math::Euler({0, 0, 360.0f * static_cast<float>(k) / spokes}));
        }
    }
}

int CustomizeRimUIController::SpokesOf(int rim) {
    // In the styles' order: five spoke, multi spoke, cross spoke, solid dish, split six,
    // turbine, steel.
    static constexpr int kSpokes[] = {5, 10, 4, 0, 6, 12, 8};
    if (rim < 0 || rim >= static_cast<int>(std::size(kSpokes))) return 5;
    return kSpokes[rim];
}

void CustomizeRimUIController::CollectWheels() {
    const CarVisualKeeper* keeper =
        carObject ? carObject->GetComponent<CarVisualKeeper>() : nullptr;
    for (int i = 0; i < 4; ++i) {
        engine::Node* position = keeper ? keeper->wheelPositions[i].get() : nullptr;
        wheels[i] = position && position->childCount() > 0 ? position->GetChild(0) : nullptr;
    }
}

void CustomizeRimUIController::OnUIHide() {
    if (wheelIndex != startWheelIndex || tireIndex != startTireIndex)
        ChangeWheel(startWheelIndex, startTireIndex);
    if (suspension != startSuspension) ChangeSuspension(startSuspension);
    // The turn only shows the rim off; the car stands straight again.
    TurnFrontWheels(0);
    if (!shown_) return;
    shown_ = false;
    // The body settles at the kept height exactly and the spring lets it go.
    if (Oscilation* spring = oscilation.get()) spring->target = nullptr;
    if (engine::Node* car = carObject.get())
        vehicle::CarStyling::SetLift(*car,
                                     startSuspension * CarCustomizeProperty::maxSuspensionDistance);
}

void CustomizeRimUIController::OnDisable() {
    if (shown_) OnUIHide();
}

void CustomizeRimUIController::OnWheelIndexChanged(int index) {
    ChangeWheel(index, tireIndex);
}

void CustomizeRimUIController::OnTireIndexChanged(int index) {
    ChangeWheel(wheelIndex, index);
}

void CustomizeRimUIController::OnSuspensionChange(float value) {
    ChangeSuspension(value);
}

void CustomizeRimUIController::ChangeWheel(int rim, int tyre) {
    wheelIndex = rim;
    tireIndex = tyre;
    ShowNames();
    engine::Node* car = carObject.get();
    if (!car) return;
    // The styling swaps the models of child 0 and 1 of each position for these styles.
    vehicle::CarStyling::SetWheels(*car, rim, tyre);
    CarVisualKeeper::Attach(*car);
    TurnFrontWheels(kFrontWheelTurn);
    CollectWheels();
}

void CustomizeRimUIController::TurnFrontWheels(float degrees) {
    const CarVisualKeeper* keeper =
        carObject ? carObject->GetComponent<CarVisualKeeper>() : nullptr;
    if (!keeper) return;
    if (degrees == 0 && !wheelsTurned_) return;
    wheelsTurned_ = degrees != 0;
    for (int i = 0; i < 2; ++i)
        if (engine::Node* front = keeper->wheelPositions[i].get())
            front->transform().SetLocalRotation(engine::math::Euler({0, degrees, 0}));
}

void CustomizeRimUIController::ChangeSuspension(float value) {
    suspension = value;
    if (Oscilation* spring = oscilation.get())
        spring->transform().SetPosition(chassisStartPosition +
                                        suspensionDirection *
                                            (value * CarCustomizeProperty::maxSuspensionDistance));
}

void CustomizeRimUIController::Apply() {
    if (!Charge()) return;
    carCustomizeProperty.suspension = suspension;
    startWheelIndex = wheelIndex;
    startTireIndex = tireIndex;
    startSuspension = suspension;
    if (OnApply) OnApply(wheelIndex, tireIndex, suspension);
    Hide();
}

void CustomizeRimUIController::DeclareRefs(engine::RefList& refs) {
    CustomizePanel::DeclareRefs(refs);
    refs(selectWheelPanel, selectTirePanel, distanceSlider, oscilation, rimName, tireName,
         rimPicture, carObject, chassis, wheels[0], wheels[1], wheels[2], wheels[3]);
}

}  // namespace game
