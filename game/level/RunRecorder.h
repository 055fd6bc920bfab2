#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/GhostRun.h"
#include "game/profile/LevelRecords.h"

namespace game {

class CarVolumeCheckPoint;
class GhostCar;

/// Times and records one run of the level scene: the clock runs in fixed steps from the
/// hand-over to the finish, the car's pose is kept at every step for the ghost, each
/// checkpoint's time is compared with the best run's (the screen shows the split), and the
/// finish keeps the record and writes the ghost files. A run started at a checkpoint (a retry)
/// is timed but is never a record and has no ghost. One per level scene, beside the
/// GameManager.
class RunRecorder : public engine::Component {
public:
    static RunRecorder* Instance() { return instance.get(); }
    static inline engine::Ref<RunRecorder> instance;

    /// What the finish gave, for the level-complete screen.
    struct Result {
        /// Finish() ran.
        bool done = false;
        GameMode mode = GameMode::Track;
        /// Track: seconds from the hand-over to the finish. Crash mode: 0.
        double seconds = 0;
        /// Crash mode: the damage score.
        int score = 0;
        /// The record before this run (seconds, or the crash mode's score); 0 when none.
        double previousBest = 0;
        /// The record after it.
        double best = 0;
        /// The run could be a record (it started at the start).
        bool counts = false;
        bool newRecord = false;
        /// The medal this run earned.
        Medal medal = Medal::None;
    };

    /// The intro handed the car over: the clock starts (once).
    void StartClock();
    /// Seconds of the run so far (fixed steps since the hand-over).
    double seconds() const { return seconds_; }
    bool running() const { return started_ && !stopped_; }
    bool started() const { return started_; }
    /// The run started at a checkpoint.
    bool fromCheckpoint() const { return fromCheckpoint_; }
    /// The checkpoint times of this run so far, in course order.
    const std::vector<double>& splits() const { return splits_; }
    /// The poses recorded so far.
    const GhostRun& recording() const { return recording_; }
    /// The best run's ghost driving along, when there is one.
    GhostCar* ghost() const { return ghost_.get(); }

    /// The checkpoint of `order` was reached: its split is kept and shown against the best
    /// run's. Checkpoints missed on the way end the splits of this run.
    void OnCheckpoint(int order);
    /// The level is won: keeps the record (and writes the ghosts) once; later calls give the
    /// same result.
    const Result& Finish();
    const Result& result() const { return result_; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Record();

    bool hasLevel_ = false;
    bool started_ = false;
    bool stopped_ = false;
    bool fromCheckpoint_ = false;
    bool splitsBroken_ = false;
    long long steps_ = 0;
    double seconds_ = 0;
    double finishSeconds_ = 0;
    std::vector<double> splits_;
    GhostRun recording_;
    Result result_;
    engine::Ref<GhostCar> ghost_;
};

}  // namespace game
