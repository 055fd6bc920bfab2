#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/garage/customization/HSVColor.h"

namespace game {

class HChannelSlider;
class SVChannelPicker;

/// A colour picker: a hue bar and a saturation/value field. It keeps the colour they make and
/// reports every change.
class ColorPicker : public engine::Component {
public:
    engine::Ref<SVChannelPicker> svChannel;
    engine::Ref<HChannelSlider> hChannel;
    /// With the new colour after every change (twice for one Color set: hue, then the rest).
    std::function<void(glm::vec4)> OnColorChanged;

    glm::vec4 Color() const { return color_; }
    /// Moves the bar and the field to `c`; the colour kept is the one they make (8-bit hue
    /// steps, alpha 1).
    void SetColor(glm::vec4 c);
    /// Wires the bar and the field once (also before the first frame).
    void EnsureInitialized();
    bool initialized() const { return initialized_; }
    /// The colour from the bar and the field, kept and reported.
    void UpdateColor();

    /// Each channel taken to a byte (truncated) first, so 0.5 counts as 127.
    static HSVColor ConvertRgbToHsv(glm::vec4 colour);
    /// Channels 0 to 255.
    static HSVColor ConvertRgbToHsv(double r, double g, double b);
    static glm::vec4 ConvertHsvToRgb(double h, double s, double v, float alpha);

    void Start() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void OnHueChanged();
    glm::vec4 color_{1};
    bool initialized_ = false;
};

}  // namespace game
