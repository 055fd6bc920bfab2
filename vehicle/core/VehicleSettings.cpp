#include "vehicle/core/VehicleSettings.h"

namespace vehicle {

VehicleSettings& VehicleSettings::Instance() {
    static VehicleSettings settings;
    return settings;
}

}  // namespace vehicle
