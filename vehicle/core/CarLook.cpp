#include "vehicle/core/CarLook.h"

#include "vehicle/look/CarLookBuilder.h"

namespace vehicle {

CarBodyParts CarLook::Build(engine::Node& carRoot, const nlohmann::json& look) {
    CarLookSettings settings;
    ParseCarLook(look, settings);
    return BuildCarLook(carRoot, settings);
}

}  // namespace vehicle
