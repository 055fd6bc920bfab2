#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "game/garage/customization/CustomizePanel.h"

namespace engine {
class Material;
class Texture2D;
}  // namespace engine

namespace game {

class ColorPicker;
class SelectOptionPanel;

/// The paint editor: the picker previews the body colour on the car's paint material; Apply
/// charges cashPerPaint and reports the colour; closing without Apply puts the colour back.
class CustomizeColorUIController : public CustomizePanel {
public:
    std::string carId;
    engine::Ref<ColorPicker> colorPicker;
    std::function<void(glm::vec4)> OnColorApplied;
    /// The car's paint; given by the owner before the panel shows.
    std::shared_ptr<engine::Material> material;

    void OnColorChanged(glm::vec4 c);
    /// The apply button.
    void Paint();
    glm::vec4 startColor() const { return startColor_; }

    void Hide() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Restore();
    glm::vec4 startColor_{1};
    bool previewing_ = false;
};

/// The decal editor: a decal choice and its colour, previewed on the paint material (the
/// decal's mask as its "_MainTex"); Apply charges cashPerPaint and reports both; closing
/// without Apply puts the colour and the mask back.
class CustomizeDecalUIController : public CustomizePanel {
public:
    std::string carId;
    engine::Ref<ColorPicker> colorPicker;
    /// Index 0 is "no decal", index k + 1 decal k of the styling's list.
    engine::Ref<SelectOptionPanel> selectDecalPanel;
    /// Shows the chosen decal's name.
    engine::Ref<engine::Text> decalName;
    /// The colour and the decal panel's index.
    std::function<void(glm::vec4, int)> OnApply;
    std::shared_ptr<engine::Material> material;

    /// The panel index of a decal id ("" or unknown: 0, no decal) and back.
    static int PanelIndexOf(const std::string& decalId);
    static std::string DecalIdAt(int panelIndex);
    static int OptionCount();

    void OnColorChanged(glm::vec4 c);
    /// Previews the decal at `index` on the material.
    void OnDecalChanged(int index);
    void Paint();

    void Hide() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Restore();
    glm::vec4 startColor_{1};
    std::shared_ptr<engine::Texture2D> startDecal_;
    bool previewing_ = false;
};

}  // namespace game
