// Every jump of the Track levels is cleared with the throttle held down all the way from the
// checkpoint before it (or from the start): no run-up speed a player would have to judge. The
// autopilot steers; the throttle is held flat from the retry point until the car has landed.
// Every loop likewise, and with the steering let go from just before it to just after it: a
// player gets no cue for how to steer upside down, so a car that enters square must come round.

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "game/level/LevelLoader.h"
#include "game/level/autopilot/Autopilot.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace game::test {
namespace {

struct Jump {
    int index = 0;        // 0-based level index
    int gap = 0;          // which gap of the level's course, in course order
    int checkpoint = -1;  // the retry point before it, -1 the start
};

/// "track_05_jump2_from_checkpoint1": the level (0-based index), what (`n` 0-based) and from
/// where (-1 the start).
std::string Name(int index, const char* what, int n, int checkpoint) {
    char text[64];
    std::snprintf(text, sizeof text, "track_%02d_%s%d_from_%s", index + 1, what, n + 1,
                  checkpoint < 0 ? "start" : ("checkpoint" + std::to_string(checkpoint)).c_str());
    return text;
}

/// Metres along the line of each of the level's checkpoints.
std::vector<float> CheckpointsAlong(const LevelTemplate& level, const RacingLine& line) {
    std::vector<float> out;
    for (const CheckpointPlace& cp : level.checkpoints)
        out.push_back(line.Nearest(cp.position, 0, line.length()));
    return out;
}

/// The last checkpoint before `along` metres: where a retry for it starts (-1 the start).
int CheckpointBefore(const std::vector<float>& checkpoints, float along) {
    int before = -1;
    for (std::size_t k = 0; k < checkpoints.size(); ++k)
        if (checkpoints[k] < along) before = static_cast<int>(k);
    return before;
}

std::string Describe(const Jump& j) {
    return Name(j.index, "jump", j.gap, j.checkpoint);
}

void PrintTo(const Jump& j, std::ostream* out) {
    *out << Describe(j);
}

std::vector<Jump> AllJumps() {
    std::vector<Jump> jumps;
    const auto& levels = LevelLoader::Levels(GameMode::Track);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelTemplate& level = *levels[i];
        RacingLine line(level);
        const std::vector<float> checkpoints = CheckpointsAlong(level, line);
        for (std::size_t g = 0; g < line.gaps().size(); ++g)
            jumps.push_back({static_cast<int>(i), static_cast<int>(g),
                             CheckpointBefore(checkpoints, line.gaps()[g].from)});
    }
    return jumps;
}

class FullThrottleJumps : public LevelSceneTest, public ::testing::WithParamInterface<Jump> {
protected:
    FullThrottleJumps() { vehicle::VehicleManager::Instance().plainLooks = false; }
    ~FullThrottleJumps() override { vehicle::VehicleManager::Instance().plainLooks = true; }
};

TEST_P(FullThrottleJumps, ClearsTheGap) {
    const Jump jump = GetParam();
    const LevelTemplate& level = *LevelLoader::Levels(GameMode::Track)[jump.index];
    const std::string what = Describe(jump) + " (\"" + level.name + "\")";
    if (jump.checkpoint >= 0) {
        LoadingManager::checkpointIndex = jump.checkpoint;
        LoadingManager::isIngame = true;
    }
    Autopilot autopilot;
    float landed = 0;
    engine.AddHook(engine::FramePhase::BeginFrame, [&] {
        autopilot.Update(engine.time().time);
        vehicle::CarController* car = GameManager::PlayerCar();
        if (!car || !autopilot.line() || landed > 0) return;
        // From the retry point to the landing the throttle stays down.
        car->scriptedInput.throttle = 1;
        car->scriptedInput.brake = 0;
    });
    StartLevel(GameMode::Track, jump.index);
    ASSERT_NE(autopilot.line(), nullptr) << what;
    ASSERT_LT(static_cast<std::size_t>(jump.gap), autopilot.line()->gaps().size()) << what;
    const RacingLine::Gap gap = autopilot.line()->gaps()[jump.gap];

    // Landed past the gap, and then still on the course well beyond: a landing that carries
    // the car off the pad or into the next bend at full speed does not count.
    const float beyond = std::min(gap.to + 120.0f, autopilot.line()->length() - 1.0f);
    float landedAt = 0, landingKmh = 0;
    const bool ended = RunUntil(
        [&] {
            vehicle::CarController* car = GameManager::PlayerCar();
            if (landed == 0 && car && car->groundedWheelCount() >= 3 &&
                autopilot.along() > gap.to + 5) {
                landed = autopilot.along();
                landedAt = landed;
                landingKmh = car->speedKmh();
            }
            return (landed > 0 && autopilot.along() > beyond) ||
                   autopilot.outcome() != Autopilot::Outcome::Running;
        },
        Autopilot::TimeLimit(level) + 20);
    ASSERT_TRUE(ended) << what << ": never got over the gap";
    const bool through = autopilot.outcome() == Autopilot::Outcome::Win ||
                         (autopilot.outcome() == Autopilot::Outcome::Running && landed > 0);
    EXPECT_TRUE(through) << what << ": lost (" << autopilot.reason() << ") at " << autopilot.along()
                         << " m along; the gap from " << gap.from << " to " << gap.to
                         << " m, landed at " << landedAt << " m at " << landingKmh << " km/h";
}

struct Loop {
    int index = 0;           // 0-based level index
    int loop = 0;            // which loop of the level's course, in course order
    int checkpoint = -1;     // the retry point before it, -1 the start
    float from = 0, to = 0;  // metres along the line where the road is steeper than 60 degrees
};

std::string Describe(const Loop& l) {
    return Name(l.index, "loop", l.loop, l.checkpoint);
}

void PrintTo(const Loop& l, std::ostream* out) {
    *out << Describe(l);
}

std::vector<Loop> AllLoops() {
    std::vector<Loop> loops;
    const auto& levels = LevelLoader::Levels(GameMode::Track);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelTemplate& level = *levels[i];
        RacingLine line(level);
        const std::vector<float> checkpoints = CheckpointsAlong(level, line);
        // A loop: a stretch steeper than 60 degrees that turns the road upside down.
        const auto& samples = line.samples();
        int count = 0;
        for (std::size_t k = 0; k < samples.size();) {
            if (samples[k].up.y >= 0.5f) {
                ++k;
                continue;
            }
            std::size_t end = k;
            bool over = false;
            while (end < samples.size() && samples[end].up.y < 0.5f) {
                over = over || samples[end].up.y < -0.5f;
                ++end;
            }
            if (over) {
                Loop l{static_cast<int>(i), count++, -1, samples[k].along, samples[end - 1].along};
                for (std::size_t c = 0; c < checkpoints.size(); ++c)
                    if (checkpoints[c] < l.from) l.checkpoint = static_cast<int>(c);
                loops.push_back(l);
            }
            k = end;
        }
    }
    return loops;
}

class FullThrottleLoops : public LevelSceneTest, public ::testing::WithParamInterface<Loop> {
protected:
    FullThrottleLoops() { vehicle::VehicleManager::Instance().plainLooks = false; }
    ~FullThrottleLoops() override { vehicle::VehicleManager::Instance().plainLooks = true; }
};

TEST_P(FullThrottleLoops, ComesRoundUnsteered) {
    const Loop loop = GetParam();
    const LevelTemplate& level = *LevelLoader::Levels(GameMode::Track)[loop.index];
    const std::string what = Describe(loop) + " (\"" + level.name + "\")";
    if (loop.checkpoint >= 0) {
        LoadingManager::checkpointIndex = loop.checkpoint;
        LoadingManager::isIngame = true;
    }
    // Hands off from where the road starts to climb (the line is still level 20 m before the
    // steep part) to where it has come back down and on.
    const float handsOff = loop.from - 20, handsOn = loop.to + 25;
    Autopilot autopilot;
    bool done = false;
    engine.AddHook(engine::FramePhase::BeginFrame, [&] {
        autopilot.Update(engine.time().time);
        vehicle::CarController* car = GameManager::PlayerCar();
        if (!car || !autopilot.line() || done) return;
        car->scriptedInput.throttle = 1;
        car->scriptedInput.brake = 0;
        if (autopilot.along() > handsOff) car->scriptedInput.steer = 0;
    });
    StartLevel(GameMode::Track, loop.index);
    ASSERT_NE(autopilot.line(), nullptr) << what;
    const bool ended = RunUntil(
        [&] {
            done = autopilot.along() > handsOn;
            return done || autopilot.outcome() != Autopilot::Outcome::Running;
        },
        Autopilot::TimeLimit(level) + 20);
    ASSERT_TRUE(ended) << what << ": never came round";
    EXPECT_TRUE(done) << what << ": lost (" << autopilot.reason() << ") at " << autopilot.along()
                      << " m along; the loop from " << loop.from << " to " << loop.to << " m";
}

INSTANTIATE_TEST_SUITE_P(Shipped, FullThrottleLoops, ::testing::ValuesIn(AllLoops()),
                         [](const ::testing::TestParamInfo<Loop>& info) {
                             return Describe(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Shipped, FullThrottleJumps, ::testing::ValuesIn(AllJumps()),
                         [](const ::testing::TestParamInfo<Jump>& info) {
                             return Describe(info.param);
                         });

}  // namespace
}  // namespace game::test
