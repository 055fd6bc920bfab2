#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace vehicle {

/// The rim and tyre models a car's wheels can wear, made by code with the conventions of
/// CarPartMeshes (turn about +X, outer face along +X, vertex colours the material tints).
/// Style 0 is the stock wheel, CarPartMeshes' own rim and tyre.
class WheelStyles {
public:
    static constexpr int kRimCount = 7;
    static constexpr int kTyreCount = 5;

    /// Rim `style` of `rimRadius` for a tyre `width` wide (style 0: CarPartMeshes::Rim).
    static std::shared_ptr<engine::Mesh> Rim(int style, float rimRadius, float width);
    /// Tyre `style` of outer `radius` and `width`, the stock tyre's size whatever the style.
    /// Styles with a painted sidewall band draw it as sub-mesh 1, in TyreBandColor.
    static std::shared_ptr<engine::Mesh> Tyre(int style, float radius, float width);
    /// Whether tyre `style` has a sidewall band (a second sub-mesh) and its colour.
    static bool TyreHasBand(int style);
    static glm::vec4 TyreBandColor(int style);
};

}  // namespace vehicle
