#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace vehicle {

/// The meshes of a car's separate parts, each centred on its own node. Wheel parts turn about
/// +X and show their outer face along +X; they are drawn with vertex colours (the material's
/// colour tints them), so inner parts read darker than the faces in view.
class CarPartMeshes {
public:
    /// A chunky tyre of outer `radius` and `width` (metres) with block tread, round its rim.
    static std::shared_ptr<engine::Mesh> Tyre(float radius, float width);
    /// The radius of the rim inside a tyre of `radius`.
    static float RimRadius(float tyreRadius);
    /// Five-spoke rim of `rimRadius` for a tyre `width` wide: lip, spokes, hub, a dark barrel
    /// and back so nothing shows through.
    static std::shared_ptr<engine::Mesh> Rim(float rimRadius, float width);
    /// The brake disc seen between the spokes.
    static std::shared_ptr<engine::Mesh> BrakeDisc(float rimRadius, float width);

    /// A bumper `size` wide, high and deep, its outer face along +Z (`front`) or -Z, its ends
    /// curving `bend` metres back towards the body. Slots: body colour, trim (a rubbing strip).
    static std::shared_ptr<engine::Mesh> Bumper(const glm::vec3& size, bool front,
                                                float bend = 0.1f);
    /// A rear wing on uprights `uprightHeight` tall (0: a lip without uprights, as on a
    /// hatch's roof), `span` metres wide, its uprights `spread` of the half span out. The
    /// wing's centre is the origin; uprights hang down. Slots: paint, trim.
    static std::shared_ptr<engine::Mesh> Spoiler(float span, float chord, float uprightHeight,
                                                 float spread = 0.6f);
};

}  // namespace vehicle
