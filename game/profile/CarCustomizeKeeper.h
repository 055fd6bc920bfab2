#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/profile/CarCustomizeProperty.h"

namespace engine {
class Material;
class MeshRenderer;
class Node;
}  // namespace engine

namespace game {

/// Puts a car's look record on a built car: its colours and decal as per-renderer overrides of
/// the paint (the car's materials stay as they are), its rims, tyres and lift on the model.
class CarCustomizeKeeper : public engine::Component {
public:
    CarCustomizeProperty property;
    /// The renderers that draw the paint, and for each the material slot that is the paint.
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    std::vector<int> materialIndices;

    /// Writes the colours and the decal of `property` into the overrides of each renderer's
    /// paint slot, keeping the other overrides of that slot.
    void UpdateMaterialProperty();

    /// Dresses a car built by the vehicle package in the stored look of `carId` (CarLooks):
    /// a keeper on the root holding the look, the overrides, the wheels and the lift. Nothing,
    /// and null, for a car the player never customized.
    static CarCustomizeKeeper* Dress(engine::Node& carRoot, std::string_view carId);
    /// The same look written into the car's own paint material instead of overrides, with the
    /// wheels and the lift: the garage's models, whose editors preview on that material. False
    /// for a car never customized (nothing changes).
    static bool DressMaterial(engine::Node& carRoot, std::string_view carId,
                              engine::Material& paint);
    /// The record with each style id the game does not know replaced by its default (logged
    /// once per id), the colours and the suspension brought into range.
    static CarCustomizeProperty Sanitized(const CarCustomizeProperty& look);
    /// The decal index of a record's decal id: -1 for none or an unknown one.
    static int DecalIndex(const CarCustomizeProperty& look);

    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
