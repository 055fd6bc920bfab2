#include "game/level/RunRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "game/level/CarVolumeCheckPoint.h"
#include "game/level/GameManager.h"
#include "game/level/GhostCar.h"
#include "game/level/LevelScreen.h"
#include "game/level/LoadingManager.h"
#include "game/level/TrackController.h"
#include "game/profile/UserData.h"
#include "vehicle/core/CarController.h"

namespace game {
namespace {

/// Poses kept ahead of need: a minute and a half at 60 steps a second, so recording does not
/// grow the list in the middle of most runs.
constexpr std::size_t kReservedFrames = std::size_t{90} * 60;

}  // namespace

void RunRecorder::Awake() {
    instance = this;
    // Read before the level's checkpoints and the intro move the flags on.
    fromCheckpoint_ = LoadingManager::isIngame && LoadingManager::checkpointIndex >= 0;
    recording_.frames.reserve(kReservedFrames);
}

void RunRecorder::Start() {
    GameManager* gm = GameManager::Instance();
    const LevelTemplate* level = gm ? gm->currentLevel() : nullptr;
    if (!gm || !level) return;
    hasLevel_ = true;
    recording_.mode = level->mode;
    recording_.levelIndex = level->index;
    recording_.carIndex = std::max(0, gm->selectedVehicleIndex);
    recording_.stepSeconds = static_cast<float>(engine::Time::fixedDeltaTime());

    if (engine::Node* root = gm->levelRoot()) {
        if (auto* tracks = root->GetComponentInChildren<TrackController>(true)) {
            for (int k = 0; CarVolumeCheckPoint* cp = tracks->CheckpointAt(k); ++k) {
                engine::Ref<RunRecorder> self(this);
                cp->OnActivated.Add([self](CarVolumeCheckPoint* c, vehicle::CarController*) {
                    if (RunRecorder* r = self.get(); r && c) r->OnCheckpoint(c->order);
                });
            }
        }
    }
    // The best run drives along, from the start only: a retry starts elsewhere on the course.
    if (level->mode == GameMode::Track && !fromCheckpoint_) {
        if (std::optional<GhostRun> best =
                GhostFile::Read(level->mode, level->index, GhostFile::Which::Best)) {
            engine::Node* n = engine::Node::Create("Ghost");
            ghost_ = n->AddComponent<GhostCar>();
            ghost_->Show(std::move(*best));
        }
    }
}

void RunRecorder::StartClock() {
    if (started_) return;
    started_ = true;
    Record();
}

void RunRecorder::Record() {
    vehicle::CarController* car = GameManager::PlayerCar();
    if (!car || recording_.frames.size() >= GhostFile::kMaxFrames) return;
    const vehicle::DriveCommand& in = car->input();
    auto unit = [](float v, float lo) { return v >= lo && v <= 1 ? v : 0.0f; };
    recording_.frames.push_back({car->transform().position(), car->transform().rotation(),
                                 unit(in.throttle, 0), unit(in.brake, 0), unit(in.steer, -1),
                                 unit(in.handbrake, 0)});
}

void RunRecorder::FixedUpdate() {
    // No level built (an unknown mode): nothing to time.
    if (!hasLevel_) return;
    if (!started_ || stopped_) {
        // Without a level screen there is no intro to hand the car over: the run starts with
        // control (tests, a bare scene).
        if (!started_ && !LevelScreen::Current())
            if (vehicle::CarController* car = GameManager::PlayerCar(); car && car->canControl)
                StartClock();
        return;
    }
    // The finish volume fires after the step that reached it, which is already counted.
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isGameEnd) {
        stopped_ = true;
        if (gm->isWin) finishSeconds_ = seconds_;
        return;
    }
    ++steps_;
    seconds_ = static_cast<double>(steps_) * engine::Time::fixedDeltaTime();
    Record();
}

void RunRecorder::OnCheckpoint(int order) {
    if (!started_ || stopped_ || fromCheckpoint_ || splitsBroken_) return;
    if (order != static_cast<int>(splits_.size())) {
        // A checkpoint passed again is nothing new; one jumped over leaves the splits short.
        if (order > static_cast<int>(splits_.size())) splitsBroken_ = true;
        return;
    }
    splits_.push_back(seconds_);
    const LevelRecords::Entry* best =
        LevelRecords::Current().Find(recording_.mode, recording_.levelIndex);
    if (!best || static_cast<std::size_t>(order) >= best->splits.size()) return;
    if (LevelScreen* ui = LevelScreen::Current())
        ui->ShowSplit(seconds_ - best->splits[static_cast<std::size_t>(order)]);
}

const RunRecorder::Result& RunRecorder::Finish() {
    if (result_.done) return result_;
    result_.done = true;
    GameManager* gm = GameManager::Instance();
    const LevelTemplate* level = gm ? gm->currentLevel() : nullptr;
    if (!level) return result_;
    LevelRecords& records = LevelRecords::Current();
    const LevelRecords::Entry* before = records.Find(level->mode, level->index);
    result_.mode = level->mode;
    if (level->mode == GameMode::FallBreak) {
        result_.score = LevelScreen::Current() ? LevelScreen::Current()->scoreDamage : 0;
        result_.previousBest = before ? before->bestScore : 0;
        result_.counts = true;
        result_.newRecord = records.SubmitScore(level->index, result_.score);
        result_.medal = MedalForScore(result_.score, level->scoreRequire);
    } else {
        // The finish seen in the step it happened; a finish this recorder did not see (no
        // hand-over) has no time.
        if (finishSeconds_ <= 0 && started_) finishSeconds_ = seconds_;
        result_.seconds = finishSeconds_;
        result_.previousBest = before ? before->bestSeconds : 0;
        result_.counts = started_ && !fromCheckpoint_ && result_.seconds > 0;
        if (result_.counts) {
            result_.medal = MedalForTime(result_.seconds, level->authorSeconds);
            // Splits of a run that jumped a checkpoint would not line up with a later run's.
            std::vector<double> splits = splitsBroken_ ? std::vector<double>{} : splits_;
            result_.newRecord = records.SubmitTime(level->index, result_.seconds, splits);
            recording_.seconds = result_.seconds;
            GhostFile::Write(recording_, GhostFile::Which::Last);
            if (result_.newRecord) GhostFile::Write(recording_, GhostFile::Which::Best);
        }
    }
    if (const LevelRecords::Entry* after = records.Find(level->mode, level->index))
        result_.best = level->mode == GameMode::FallBreak ? after->bestScore : after->bestSeconds;
    if (result_.newRecord) UserData::MarkChanged();
    return result_;
}

void RunRecorder::OnDestroy() {
    if (instance == this) instance.reset();
    if (GhostCar* g = ghost_.get()) engine::Destroy(g->node());
}

void RunRecorder::DeclareRefs(engine::RefList& refs) {
    refs(ghost_);
}

}  // namespace game
