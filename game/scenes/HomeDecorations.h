#pragma once

namespace engine {
class Node;
}

namespace game {

/// The home view's backdrop: an elevated stunt road with a car cruising along it.
struct HomeRoad {
    engine::Node* root = nullptr;
    /// Where the car's run starts (its local x is the start of the drive).
    engine::Node* road = nullptr;
    /// The decorative car; the home screen moves its local x along the road.
    engine::Node* car = nullptr;
};

/// Builds the road, the car and the park around them under `world`, behind the garage platform
/// as the home camera sees it.
HomeRoad BuildHomeRoad(engine::Node* world);

}  // namespace game
