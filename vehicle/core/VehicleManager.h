#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "vehicle/core/CarTemplate.h"
#include "vehicle/rig/DriverLook.h"

namespace engine {
class Node;
}

namespace vehicle {

class CarController;

/// The cars of one engine (Engine::Service<VehicleManager>(), or Get()): the garage's car
/// templates and the player's car. The player's car reads the player's controls and writes
/// the Dashboard.
class VehicleManager {
public:
    /// The current engine's manager. Needs a current engine.
    static VehicleManager& Instance();

    /// The templates in garage order, read from content/cars.json on first use.
    const std::vector<CarTemplate>& templates();
    /// Replaces the templates (the game's own list, tests); indices are renumbered.
    void SetTemplates(std::vector<CarTemplate> templates);
    /// Reads the templates from a file; false (and the old list kept) when it holds no car.
    bool LoadTemplates(const std::string& path);
    /// Index of the template with this id, -1 when none has it.
    int IndexOf(std::string_view id);

    /// Builds the player's car at a pose, at rest. With `registerAsPlayer` it becomes the
    /// active player vehicle, replacing (and destroying) the one before. Null for an index
    /// out of range.
    CarController* SpawnPlayerVehicle(int templateIndex, const glm::vec3& position,
                                      const glm::quat& rotation, bool registerAsPlayer = true,
                                      bool controllable = true, bool engineRunning = true);
    CarController* SpawnPlayerVehicle(const CarTemplate& car, const glm::vec3& position,
                                      const glm::quat& rotation, bool registerAsPlayer = true,
                                      bool controllable = true, bool engineRunning = true);
    /// A car to look at (garage, menus): no control, engine off, kinematic, under `parent`.
    CarController* BuildDisplayCar(int templateIndex, engine::Node* parent,
                                   const glm::vec3& localPosition = glm::vec3(0),
                                   const glm::quat& localRotation = glm::quat(1, 0, 0, 0));

    /// Null when there is none or it was destroyed.
    CarController* activePlayerVehicle() const { return player_.get(); }
    /// Makes an existing car the player's (null: none), taking the role from the one before.
    void SetActivePlayerVehicle(CarController* car);
    /// Destroys the player's car (end of frame) and forgets it.
    void RemovePlayerVehicle();

    /// Use the plain placeholder look instead of the styled one (tests, benchmarks).
    bool plainLooks = false;
    /// What the driver of every car built from now on wears.
    DriverLook driverLook;

private:
    std::vector<CarTemplate> templates_;
    bool loaded_ = false;
    engine::Ref<CarController> player_;
};

}  // namespace vehicle
