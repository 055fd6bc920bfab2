#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/profile/SingletonComponent.h"

namespace engine {
class Node;
}
namespace vehicle {
class CarController;
}

namespace game {

class CarVolumeCheckPoint;

/// The checkpoint list of the loaded level. When it wakes it numbers the children of
/// `checkpoint` in order, listens to each, and hides those already reached in this level
/// (LoadingManager::checkpointIndex). It does not register itself: the first Instance() call
/// finds it. Lives and dies with the level.
class TrackController : public SingletonComponent<TrackController> {
public:
    TrackController() { dontDestroyOnLoad = false; }

    /// Node whose direct children are the checkpoints, in course order.
    engine::Ref<engine::Node> checkpoint;
    /// Filled in child order when the level is created.
    std::vector<engine::Ref<CarVolumeCheckPoint>> listCheckpoints;
    /// The last checkpoint passed in this run; null at first.
    engine::Ref<CarVolumeCheckPoint> currentCheckPoint;

    /// A checkpoint reports it was passed: taken when it is not behind the current one.
    void OnCheckPointActivated(CarVolumeCheckPoint* cp, vehicle::CarController* car);
    /// The checkpoint with this order, or null. Builds the list first when the level is still
    /// waking up (the car spawn asks before this component's Awake has run).
    CarVolumeCheckPoint* CheckpointAt(int order);
    /// Fills listCheckpoints once (Awake does it; earlier callers may).
    void BuildList();

    void Awake() override;

    void DeclareRefs(engine::RefList& refs) override;

private:
    bool built_ = false;
};

}  // namespace game
