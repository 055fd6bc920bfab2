#include "game/garage/customization/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "game/garage/customization/HChannelSlider.h"
#include "game/garage/customization/SVChannelPicker.h"

namespace game {

HSVColor ColorPicker::ConvertRgbToHsv(glm::vec4 colour) {
    // Truncated to bytes first: the picker's colours come back in the same 8-bit steps.
    auto byte = [](float c) { return static_cast<double>(static_cast<int>(c * 255.0f)); };
    return ConvertRgbToHsv(byte(colour.r), byte(colour.g), byte(colour.b));
}

HSVColor ColorPicker::ConvertRgbToHsv(double r, double g, double b) {
    HSVColor hsv;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    hsv.S = max == 0 ? 0 : delta / max;
    hsv.V = max / 255.0;
    if (hsv.S == 0) {
        hsv.H = 0;
        return hsv;
    }
    double h;
    if (r == max)
        h = (b - g) / delta;
    else if (b == max)
        h = (g - r) / delta + 2;
    else
        h = (r - b) / delta + 4;
    h *= 60;
    if (h <= 0) h += 360;
    hsv.H = 360 - h;
    return hsv;
}

glm::vec4 ColorPicker::ConvertHsvToRgb(double h, double s, double v, float alpha) {
    if (s == 0) {
        const float f = static_cast<float>(v);
        return {f, f, f, alpha};
    }
    const double c = h == 360 ? 0 : h / 60;
    const int i = static_cast<int>(std::trunc(c));
    const double f = c - i;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), alpha};
}

void ColorPicker::Start() {
    EnsureInitialized();
}

void ColorPicker::EnsureInitialized() {
    if (initialized_) return;
    initialized_ = true;
    engine::Ref<ColorPicker> self(this);
    if (SVChannelPicker* sv = svChannel.get()) {
        sv->OnValueChanged = [self] {
            if (self) self->UpdateColor();
        };
        sv->Initalize();
    }
    if (HChannelSlider* hue = hChannel.get()) {
        hue->OnValueChanged = [self] {
            if (self) self->OnHueChanged();
        };
        hue->Initalize();
    }
}

void ColorPicker::OnHueChanged() {
    if (SVChannelPicker* sv = svChannel.get())
        sv->UpdateColor(ConvertHsvToRgb(hChannel->normalizedPositionX * 360.0, 1, 1, 1), true);
    UpdateColor();
}

void ColorPicker::UpdateColor() {
    const double h = hChannel ? hChannel->normalizedPositionX * 360.0 : 0;
    const glm::vec2 sv = svChannel ? svChannel->pointerNormalizedPosition : glm::vec2(0);
    color_ = ConvertHsvToRgb(h, sv.x, sv.y, 1);
    if (OnColorChanged) OnColorChanged(color_);
}

void ColorPicker::SetColor(glm::vec4 c) {
    const HSVColor hsv = ConvertRgbToHsv(c);
    // Each of the two moves reports: first the new hue with the old field, then the colour.
    if (HChannelSlider* hue = hChannel.get())
        hue->SetNormalizedValue(static_cast<float>(hsv.H / 360.0));
    if (SVChannelPicker* sv = svChannel.get())
        sv->SetNormalizedValue({static_cast<float>(hsv.S), static_cast<float>(hsv.V)});
}

void ColorPicker::DeclareRefs(engine::RefList& refs) {
    refs(svChannel, hChannel);
}

}  // namespace game
