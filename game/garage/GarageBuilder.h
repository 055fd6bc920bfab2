#pragma once

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace game {

class GarageController;

/// What the home scene binds: the garage's controller, its panel "PopupGarage" (inactive at
/// first) and the panel's back button.
struct GarageParts {
    GarageController* controller = nullptr;
    engine::Node* panel = nullptr;
    engine::Button* buttonBack = nullptr;
};

/// Builds the garage: the showroom stage with its platform at the world origin and the car
/// models under `world`, and the garage panel under `canvas` (a 1280x720 reference canvas).
/// Ready and Play (the controller's buttonReady and buttonPlay, each with a Button) are left
/// for the home screen to bind; the unlock buttons, the entries and Customize are bound here. With
/// a picture folder given on the command line the picture tool comes too.
GarageParts BuildGarage(engine::Node* canvas, engine::Node* world);

}  // namespace game
