#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "vehicle/rig/DriverLook.h"

namespace vehicle {

/// The body shapes a car can be built with.
enum class CarStyle { Sedan, Coupe, Hatch, Muscle, Pickup, Van, Buggy, Sport, Suv, Rally };

/// Every style, in the order of the enum.
inline constexpr CarStyle kAllCarStyles[] = {
    CarStyle::Sedan, CarStyle::Coupe, CarStyle::Hatch, CarStyle::Muscle, CarStyle::Pickup,
    CarStyle::Van,   CarStyle::Buggy, CarStyle::Sport, CarStyle::Suv,    CarStyle::Rally};

/// The content name of a style ("sedan", "pickup", ...).
std::string_view CarStyleName(CarStyle style);
/// The style of a content name, ignoring case; empty for an unknown name.
std::optional<CarStyle> CarStyleFromName(std::string_view name);

/// How a car looks: the "look" object of a car in content/cars.json. Sizes are metres. The
/// height runs from the ground to the top of the roof; the width is the body's, without mirrors.
/// Colours are RGBA in 0..1.
struct CarLookSettings {
    CarStyle style = CarStyle::Sedan;
    float length = 4.3f;
    float width = 1.8f;
    float height = 1.42f;
    /// Distance between the front and the rear axle.
    float wheelBase = 2.6f;
    /// Distance between the centres of the left and the right tyres.
    float track = 1.54f;
    float wheelRadius = 0.33f;
    float wheelWidth = 0.24f;
    glm::vec4 paint{0.86f, 0.12f, 0.10f, 1.0f};
    /// Bumpers of rugged styles, grille, mirrors, sills.
    glm::vec4 trim{0.13f, 0.13f, 0.14f, 1.0f};
    glm::vec4 rim{0.78f, 0.79f, 0.82f, 1.0f};
    /// A racing stripe over bonnet, roof and boot; none when empty.
    std::optional<glm::vec4> stripe;
    bool spoiler = false;
    /// What the driver wears; not part of a car's saved look.
    DriverLook driver;
};

/// Reads a "look" object into `look`. Each value is checked for its type and range; a value
/// that is missing or wrong leaves its field as it was, and the wrong ones are logged once per
/// call. "stripe": null takes the stripe away. Returns false when anything was rejected.
bool ParseCarLook(const nlohmann::json& json, CarLookSettings& look);

/// The settings with every size brought into the range ParseCarLook accepts (a value that is
/// not a number takes the default), for looks made by code.
CarLookSettings Sanitized(const CarLookSettings& look);

/// A "#RRGGBB" colour (either case) as opaque RGBA; empty for anything else.
std::optional<glm::vec4> ParseHexColor(std::string_view text);

}  // namespace vehicle
