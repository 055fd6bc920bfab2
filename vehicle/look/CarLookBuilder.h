#pragma once

#include "vehicle/core/CarBodyParts.h"
#include "vehicle/look/CarLookSettings.h"

namespace engine {
class Node;
}

namespace vehicle {

/// Builds a car's look by code: a lofted low-poly body for its style, wheels, the parts that
/// damage can knock off, and the materials, all under the car's root node.
class CarLookBuilder {
public:
    /// Adds the look's nodes under `carRoot` (which should hold no look yet). Sizes out of
    /// range are clamped first, so any settings give a drawable car.
    static CarBodyParts Build(engine::Node& carRoot, const CarLookSettings& look);

    /// Headlights at full beam (true) or as lamps that are off but still read as lamps.
    static void SetHeadlights(const CarBodyParts& parts, bool on);
    /// Tail lights bright while braking.
    static void SetBrakeLights(const CarBodyParts& parts, bool on);
};

/// CarLookBuilder::Build.
CarBodyParts BuildCarLook(engine::Node& carRoot, const CarLookSettings& look);

}  // namespace vehicle
