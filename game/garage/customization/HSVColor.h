#pragma once

#include <string>

namespace game {

/// A colour as hue (degrees, 0 <= H < 360), saturation and value (0 to 1).
struct HSVColor {
    double H = 0;
    double S = 0;
    double V = 0;

    float normalizedH() const { return static_cast<float>(H / 360.0); }
    void setNormalizedH(float value) { H = static_cast<double>(value) * 360.0; }
    float normalizedS() const { return static_cast<float>(S); }
    void setNormalizedS(float value) { S = value; }
    float normalizedV() const { return static_cast<float>(V); }
    void setNormalizedV(float value) { V = value; }

    /// "{H,S,V}" with two decimals each.
    std::string ToString() const;
};

}  // namespace game
