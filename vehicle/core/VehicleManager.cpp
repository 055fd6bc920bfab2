#include "vehicle/core/VehicleManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "vehicle/core/CarBuilder.h"
#include "vehicle/core/CarCatalog.h"
#include "vehicle/core/CarController.h"

namespace vehicle {

VehicleManager& VehicleManager::Instance() {
    return engine::Engine::Current()->Service<VehicleManager>();
}

const std::vector<CarTemplate>& VehicleManager::templates() {
    if (!loaded_) {
        // Set before the load, so a catalogue that yields no cars is not read again on every call.
        loaded_ = true;
        templates_ = CarCatalog::Load(CarCatalog::DefaultPath());
    }
    return templates_;
}

void VehicleManager::SetTemplates(std::vector<CarTemplate> templates) {
    templates_ = std::move(templates);
    // Each index is overwritten with the position in the list, whatever the caller had set.
    for (std::size_t i = 0; i < templates_.size(); ++i) templates_[i].index = static_cast<int>(i);
    loaded_ = true;
}

bool VehicleManager::LoadTemplates(const std::string& path) {
    std::vector<CarTemplate> cars = CarCatalog::Load(path);
    // Returning here leaves loaded_ alone too, so a list not yet read still comes from the default
    // path later.
    if (cars.empty()) return false;
    SetTemplates(std::move(cars));
    return true;
}

int VehicleManager::IndexOf(std::string_view id) {
    const auto& list = templates();
    // With duplicate ids the first one wins.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return static_cast<int>(i);
    return -1;
}

CarController* VehicleManager::SpawnPlayerVehicle(int templateIndex, const glm::vec3& position,
                                                  const glm::quat& rotation, bool registerAsPlayer,
                                                  bool controllable, bool engineRunning) {
    const auto& list = templates();
    if (templateIndex < 0 || templateIndex >= static_cast<int>(list.size())) {
        engine::Log::Warning("cars: no car template ", templateIndex, " (", list.size(), " known)");
        return nullptr;
    }
    return SpawnPlayerVehicle(list[templateIndex], position, rotation, registerAsPlayer,
                              controllable, engineRunning);
}

CarController* VehicleManager::SpawnPlayerVehicle(const CarTemplate& car, const glm::vec3& position,
                                                  const glm::quat& rotation, bool registerAsPlayer,
                                                  bool controllable, bool engineRunning) {
    CarBuilder::Options options;
    options.styledLook = !plainLooks;
    options.driver = driverLook;
    CarController* c = CarBuilder::Build(car, position, rotation, options);
    c->canControl = controllable;
    if (engineRunning)
        c->StartEngine();
    else
        c->KillEngine();
    c->Stop();
    if (registerAsPlayer) {
        if (CarController* old = player_.get(); old && old != c) engine::Destroy(old->node());
        player_.reset();
        SetActivePlayerVehicle(c);
    }
    return c;
}

CarController* VehicleManager::BuildDisplayCar(int templateIndex, engine::Node* parent,
                                               const glm::vec3& localPosition,
                                               const glm::quat& localRotation) {
    const auto& list = templates();
    if (templateIndex < 0 || templateIndex >= static_cast<int>(list.size())) return nullptr;
    CarBuilder::Options options;
    options.driveable = false;
    options.styledLook = !plainLooks;
    options.driver = driverLook;
    options.parent = parent;
    CarController* c =
        CarBuilder::Build(list[templateIndex], glm::vec3(0), glm::quat(1, 0, 0, 0), options);
    c->transform().SetLocalPosition(localPosition);
    c->transform().SetLocalRotation(localRotation);
    return c;
}

void VehicleManager::SetActivePlayerVehicle(CarController* car) {
    // Passing the current car again skips this. Passing null strips the old car of both flags but
    // does not destroy it.
    if (CarController* old = player_.get(); old && old != car) {
        old->readPlayerInput = false;
        old->writesDashboard = false;
    }
    player_ = car;
    if (car) {
        car->readPlayerInput = true;
        car->writesDashboard = true;
    }
}

void VehicleManager::RemovePlayerVehicle() {
    if (CarController* c = player_.get()) engine::Destroy(c->node());
    player_.reset();
}

}  // namespace vehicle
