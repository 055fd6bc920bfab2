/*
 * Gives all callers one shared settings object, created on first use.
 */
#include "vehicle/core/VehicleSettings.h"

namespace vehicle {

VehicleSettings& VehicleSettings::Current() {
    static VehicleSettings settings;
    return settings;
}

}  // namespace vehicle
