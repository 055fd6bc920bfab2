#pragma once

#include <glm/glm.hpp>

namespace vehicle {

/// The colours a driver wears: helmet, race suit and skin, and across the helmet's front
/// either a tinted visor or an open face with a stripe over the crown.
struct DriverLook {
    glm::vec4 helmet{0.95f, 0.95f, 0.95f, 1.0f};
    glm::vec4 suit{0.16f, 0.2f, 0.3f, 1.0f};
    glm::vec4 skin{0.87f, 0.68f, 0.55f, 1.0f};
    /// An open face with a stripe on the helmet (true), or a closed tinted visor.
    bool stripe = false;
};

}  // namespace vehicle
