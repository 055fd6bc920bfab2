#include "vehicle/core/DriveInput.h"

namespace vehicle {

DriveInput& DriveInput::Touch() {
    static DriveInput input;
    return input;
}

}  // namespace vehicle
