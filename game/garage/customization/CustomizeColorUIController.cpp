#include "game/garage/customization/CustomizeColorUIController.h"

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"
#include "game/garage/customization/ColorPicker.h"
#include "game/garage/customization/SelectOptionPanel.h"
#include "vehicle/look/CarStyling.h"

namespace game {

using vehicle::CarStyling;

// ---------------------------------------------------------------- paint

void CustomizeColorUIController::Awake() {
    CustomizePanel::Awake();
    if (ColorPicker* picker = colorPicker.get()) {
        engine::Ref<CustomizeColorUIController> self(this);
        picker->OnColorChanged = [self](glm::vec4 c) {
            if (self) self->OnColorChanged(c);
        };
    }
}

void CustomizeColorUIController::OnEnable() {
    if (material) startColor_ = material->GetColor(CarStyling::kMainColor);
    previewing_ = true;
    if (ColorPicker* picker = colorPicker.get()) {
        picker->EnsureInitialized();
        picker->SetColor(startColor_);
    }
}

void CustomizeColorUIController::OnColorChanged(glm::vec4 c) {
    if (previewing_ && material) material->SetVector(CarStyling::kMainColor, c);
}

void CustomizeColorUIController::Paint() {
    if (!Charge()) return;
    if (colorPicker) startColor_ = colorPicker->Color();
    if (OnColorApplied) OnColorApplied(startColor_);
    Hide();
}

void CustomizeColorUIController::Hide() {
    // The car is back as it was before the panel fades, so the menu it returns to shows it.
    Restore();
    CustomizePanel::Hide();
}

void CustomizeColorUIController::Restore() {
    if (!previewing_) return;
    previewing_ = false;
    if (material) material->SetVector(CarStyling::kMainColor, startColor_);
}

void CustomizeColorUIController::OnDisable() {
    Restore();
}

void CustomizeColorUIController::DeclareRefs(engine::RefList& refs) {
    CustomizePanel::DeclareRefs(refs);
    refs(colorPicker);
}

// ---------------------------------------------------------------- decal

int CustomizeDecalUIController::PanelIndexOf(const std::string& decalId) {
    if (decalId.empty()) return 0;
    const int k = CarStyling::DecalIndex(decalId);
    return k < 0 ? 0 : k + 1;
}

std::string CustomizeDecalUIController::DecalIdAt(int panelIndex) {
    const auto& ids = CarStyling::DecalIds();
    if (panelIndex <= 0 || panelIndex > static_cast<int>(ids.size())) return {};
    return ids[panelIndex - 1];
}

int CustomizeDecalUIController::OptionCount() {
    return static_cast<int>(CarStyling::DecalIds().size()) + 1;
}

void CustomizeDecalUIController::Awake() {
    CustomizePanel::Awake();
    engine::Ref<CustomizeDecalUIController> self(this);
    if (ColorPicker* picker = colorPicker.get())
        picker->OnColorChanged = [self](glm::vec4 c) {
            if (self) self->OnColorChanged(c);
        };
    if (SelectOptionPanel* decals = selectDecalPanel.get())
        decals->OnIndexChanged = [self](int index) {
            if (self) self->OnDecalChanged(index);
        };
}

void CustomizeDecalUIController::OnEnable() {
    if (material) {
        startColor_ = material->GetColor(CarStyling::kDecalColor);
        startDecal_ = material->GetTexture(CarStyling::kMainTex);
    }
    previewing_ = true;
    if (ColorPicker* picker = colorPicker.get()) {
        picker->EnsureInitialized();
        picker->SetColor(startColor_);
    }
    if (selectDecalPanel) OnDecalChanged(selectDecalPanel->index);
}

void CustomizeDecalUIController::OnColorChanged(glm::vec4 c) {
    if (previewing_ && material) material->SetVector(CarStyling::kDecalColor, c);
}

void CustomizeDecalUIController::OnDecalChanged(int index) {
    const auto& names = CarStyling::DecalNames();
    if (decalName)
        decalName->text = index <= 0 || index > static_cast<int>(names.size())
                              ? std::string("NO DECAL")
                              : names[index - 1];
    if (!previewing_ || !material) return;
    if (auto mask = CarStyling::DecalTexture(index - 1))
        material->SetTexture(CarStyling::kMainTex, std::move(mask));
}

void CustomizeDecalUIController::Paint() {
    if (!Charge()) return;
    if (colorPicker) startColor_ = colorPicker->Color();
    const int index = selectDecalPanel ? selectDecalPanel->index : 0;
    // The material keeps what was applied when the panel closes.
    if (auto mask = CarStyling::DecalTexture(index - 1)) startDecal_ = mask;
    if (OnApply) OnApply(startColor_, index);
    Hide();
}

void CustomizeDecalUIController::Hide() {
    Restore();
    CustomizePanel::Hide();
}

void CustomizeDecalUIController::Restore() {
    if (!previewing_) return;
    previewing_ = false;
    if (!material) return;
    material->SetVector(CarStyling::kDecalColor, startColor_);
    material->SetTexture(CarStyling::kMainTex, startDecal_);
}

void CustomizeDecalUIController::OnDisable() {
    Restore();
}

void CustomizeDecalUIController::DeclareRefs(engine::RefList& refs) {
    CustomizePanel::DeclareRefs(refs);
    refs(colorPicker, selectDecalPanel, decalName);
}

}  // namespace game
