/*
 * Parses a look object into settings, has the look builder make the car under the root node, and
 * repacks what it made as CarBodyParts for the car builder.
 */
#include "vehicle/core/CarLook.h"

#include "vehicle/look/CarLookBuilder.h"

namespace vehicle {

CarBodyParts CarLook::Build(engine::Node& carRoot, const nlohmann::json& look) {
    CarLookSettings settings;
    ParseCarLook(look, settings);
    CarLookParts made = BuildCarLook(carRoot, settings);
    CarBodyParts parts;
    parts.body = made.body;
    parts.bodyRenderer = made.bodyRenderer;
    parts.mainMaterial = made.mainMaterial;
    // Node and mount position share an index.
    for (int i = 0; i < 4; ++i) parts.wheels[i] = {made.wheels[i], made.wheelPositions[i]};
    parts.wheelRadius = made.wheelRadius;
    parts.wheelWidth = made.wheelWidth;
    parts.detachable = made.detachables;
    parts.bodyBounds = made.bodyBounds;
    return parts;
}

}  // namespace vehicle
