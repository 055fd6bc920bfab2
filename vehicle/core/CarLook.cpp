#include "vehicle/core/CarLook.h"

#include "vehicle/look/CarLookBuilder.h"

namespace vehicle {

CarBodyParts CarLook::Build(engine::Node& carRoot, const nlohmann::json& look,
                            const DriverLook& driver) {
    CarLookSettings settings;
    ParseCarLook(look, settings);
    settings.driver = driver;
    return BuildCarLook(carRoot, settings);
}

}  // namespace vehicle
