#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/render/Mesh.h"
#include "vehicle/look/CarBodyShape.h"
#include "vehicle/look/CarLookSettings.h"

namespace vehicle {

class MeshAssembler;

/// The body of one car lofted from cross-sections ("stations") along its length, in car root
/// space: +Z forward, +Y up, +X to the right, origin on the ground midway between the axles.
/// Sizes that cannot fit together (wheels longer than the body, a roof below the arches) are
/// eased apart here; the wheels themselves stay where the settings put them.
class CarHull {
public:
    /// Material slots of the body mesh, in sub-mesh order.
    enum Slot {
        kPaint,
        kStripe,
        kGlass,
        kTrim,
        kHeadlight,
        kTailLight,
        kDark,  ///< unpainted: underbody, wheel houses, engine bay, bed liner, cabin lining
        kSlotCount
    };
    /// Points of a station's right half, from the floor's centre round to the top's centre.
    enum Point {
        kFloorCentre,
        kFloorEdge,  ///< where the floor meets the wheelhouse's inner wall
        kHouseTop,   ///< top of that wall
        kArch,       ///< lower edge of the side: the sill, or the arch over a wheel
        kBulge,      ///< the widest line of the side
        kShoulder,
        kBelt,        ///< beltline: top of the side, foot of the side windows
        kRoofEdge,    ///< roof edge over the cabin, a crease on bonnet and boot
        kPillarEdge,  ///< inner edge of the windscreen pillar; the floor edge of a well
        kStripeEdge,
        kTopCentre,
        kPointCount
    };

    struct Station {
        float u = 0;  ///< 0 at the rear end, 1 at the front end
        float z = 0;
        std::array<glm::vec2, kPointCount> p{};
        bool well = false;
        /// Zone of the span from this station to the next.
        CarBodyShape::Zone zone = CarBodyShape::Zone::Roof;
    };

    explicit CarHull(const CarLookSettings& look);

    const CarLookSettings& look() const { return look_; }
    const CarBodyShape& shape() const { return shape_; }
    const std::vector<Station>& stations() const { return stations_; }

    float rearZ() const { return rearZ_; }
    float frontZ() const { return frontZ_; }
    float length() const { return frontZ_ - rearZ_; }
    float floorY() const { return floorY_; }
    float roofY() const { return roofY_; }
    float beltY() const { return beltY_; }
    float halfWidth() const { return halfWidth_; }
    /// Radius of the wheel openings.
    float archRadius() const { return archRadius_; }
    /// Top of the bumpers above the floor at the ends.
    float bumperHeight() const { return bumperHeight_; }
    float ZAt(float u) const { return rearZ_ + u * length(); }
    float UAt(float z) const { return (z - rearZ_) / length(); }
    /// The cross-section at any u, made the same way as the stations.
    Station SectionAt(float u) const;

    /// The body: hull, windows, lights, grille, mirrors and the style's extras; sub-meshes
    /// by Slot. The bonnet's top is left dark, an engine bay under the hood.
    std::shared_ptr<engine::Mesh> BuildBody() const;
    /// The hood panel over the bonnet, centred on its own middle; `centre` gets where that
    /// middle is in car space. Slots: paint, stripe, trim.
    std::shared_ptr<engine::Mesh> BuildHood(glm::vec3& centre) const;
    /// The box of the hull (no mirrors, bumpers or wheels).
    engine::Bounds bounds() const;

private:
    void PlaceStations();
    int SlotFor(int segment, const Station& from, const Station& to) const;
    void AddHull(MeshAssembler& m) const;
    void AddCaps(MeshAssembler& m) const;
    void AddInterior(MeshAssembler& m) const;
    void AddLamps(MeshAssembler& m) const;
    void AddExtras(MeshAssembler& m) const;

    CarLookSettings look_;
    const CarBodyShape& shape_;
    std::vector<Station> stations_;
    float rearZ_ = 0, frontZ_ = 0;
    float floorY_ = 0, roofY_ = 0, beltY_ = 0;
    float halfWidth_ = 0;
    float archRadius_ = 0;
    float bumperHeight_ = 0;
};

}  // namespace vehicle
