#include "vehicle/core/DriveInput.h"

namespace vehicle {

DriveInput& DriveInput::Instance() {
    static DriveInput input;
    return input;
}

}  // namespace vehicle
