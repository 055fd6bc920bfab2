#pragma once

#include "game/level/LevelTemplate.h"

namespace engine {
class Node;
}

namespace game {

/// Turns a level's data into nodes: the course, blocks, checkpoints under a TrackController,
/// the finish (CarVolumeWin) and its optional pin area, vehicle-passing volumes, scenery and,
/// in the crash mode, the FallBreakLevelController and the props.
class LevelBuilder {
public:
    /// Builds `level` under `parent` and returns the level's root node ("Level <name>").
    /// The checkpoint list wakes here, so LoadingManager::checkpointIndex is read now.
    static engine::Node* Build(const LevelTemplate& level, engine::Node* parent);
    /// A checkpoint ring with its sign and trigger (CarVolumeCheckPoint) under `parent`.
    static engine::Node* AddCheckpoint(const CheckpointPlace& place, int order,
                                       engine::Node* parent);
};

}  // namespace game
