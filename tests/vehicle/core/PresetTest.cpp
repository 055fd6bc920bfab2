#include <algorithm>
#include <cmath>
#include <map>

#include "tests/vehicle/core/DrivingFixture.h"

// The driving-behaviour presets on the same cars and the same moves: each must feel its own.

namespace vehicle::test {
namespace {

struct Feel {
    float cornering = 0;       ///< m/s² held on a full-steer circle at 60 km/h
    float handbrakeSlide = 0;  ///< widest slide (degrees) of a handbrake turn at 70 km/h
    float flickSlide = 0;      ///< widest slide of a left-right flick at 150 km/h
    float flickAfter = 0;      ///< slide two seconds after the flick
};

class PresetTest : public DrivingTest {
protected:
    Feel Measure(int index) {
        Feel feel;
        x_ += 30;
        CarController* car = Spawn(index, {x_, 0.05f, -1000});
        Simulate(0.3);
        Launch(car, 60);
        int step = 0, samples = 0;
        SimulateUntil(5, [&] {
            HoldSpeed(car, 60);
            car->scriptedInput.steer = 1;
            if (++step > 150) {
                feel.cornering +=
                    std::fabs(glm::dot(car->body()->angularVelocity(), car->transform().up())) *
                    glm::length(car->body()->velocity());
                ++samples;
            }
            return false;
        });
        feel.cornering /= static_cast<float>(std::max(1, samples));
        engine::DestroyImmediate(car->node());

        car = Spawn(index, {x_ + 10, 0.05f, -1000});
        Simulate(0.3);
        Launch(car, 70);
        step = 0;
        SimulateUntil(4, [&] {
            bool turning = step++ < 30;
            car->scriptedInput = {0, 0, turning ? 1.0f : 0.0f, turning ? 1.0f : 0.0f};
            feel.handbrakeSlide = std::max(feel.handbrakeSlide, std::fabs(BodySlip(car)));
            return false;
        });
        engine::DestroyImmediate(car->node());

        car = Spawn(index, {x_ + 20, 0.05f, -1000});
        Simulate(0.3);
        Launch(car, 150);
        step = 0;
        SimulateUntil(3, [&] {
            ++step;
            car->scriptedInput = {1, 0, step <= 25 ? 1.0f : step <= 50 ? -1.0f : 0.0f, 0};
            feel.flickSlide = std::max(feel.flickSlide, std::fabs(BodySlip(car)));
            return false;
        });
        feel.flickAfter = std::fabs(BodySlip(car));
        engine::DestroyImmediate(car->node());
        return feel;
    }

    float x_ = 0;
};

TEST_F(PresetTest, EachPresetHasItsOwnGripSlideAndForgiveness) {
    for (int index : {0, 3}) {  // a front-driven hatch, a rear-driven coupe
        SCOPED_TRACE(index);
        std::map<BehaviorPreset, Feel> feel;
        for (BehaviorPreset p :
             {BehaviorPreset::Simulator, BehaviorPreset::Racing, BehaviorPreset::SemiArcade,
              BehaviorPreset::Drift, BehaviorPreset::Fun}) {
            VehicleSettings::Instance().behavior = p;
            feel[p] = Measure(index);
        }
        const Feel& sim = feel[BehaviorPreset::Simulator];
        const Feel& racing = feel[BehaviorPreset::Racing];
        const Feel& semi = feel[BehaviorPreset::SemiArcade];
        const Feel& drift = feel[BehaviorPreset::Drift];
        const Feel& fun = feel[BehaviorPreset::Fun];

        // Fun grips hardest, the simulator least: the aids add grip the tyres alone lack.
        EXPECT_GT(fun.cornering, 1.2f * semi.cornering);
        EXPECT_GT(semi.cornering, 1.2f * sim.cornering);
        EXPECT_GT(racing.cornering, sim.cornering);

        // The handbrake swings the rear out furthest in Drift, hardly at all in Fun.
        EXPECT_GT(drift.handbrakeSlide, 35);
        EXPECT_GT(drift.handbrakeSlide, 1.5f * semi.handbrakeSlide);
        EXPECT_GT(semi.handbrakeSlide, fun.handbrakeSlide);
        EXPECT_LT(fun.handbrakeSlide, 15);

        // A swerve at speed: the assisted presets catch it and run straight again.
        for (const Feel* f : {&racing, &semi, &drift, &fun}) {
            EXPECT_LT(f->flickSlide, 20);
            EXPECT_LT(f->flickAfter, 3);
        }
        EXPECT_LT(fun.flickSlide, semi.flickSlide + 1);
    }
}

}  // namespace
}  // namespace vehicle::test
