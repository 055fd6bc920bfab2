#pragma once

namespace engine {
class Node;
}

namespace game {

class GarageController;

/// Builds the customize panel's contents under `panel` (the garage's full-screen
/// "CustomizeCar"): the menu with the swatches and the buy, equip and equipped buttons, and the
/// paint, decal and rim editors, all on the right so the car stays in view; binds them to the
/// garage. `world` receives the suspension spring.
void BuildCustomize(engine::Node* panel, engine::Node* world, GarageController& garage);

}  // namespace game
