#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "tests/vehicle/core/DrivingFixture.h"
#include "vehicle/audio/CarSounds.h"

namespace vehicle::test {
namespace {

using engine::SynthClip;

TEST(CarSoundsRules, PitchRisesWithTheRevsAndKnocksGrowWithTheHit) {
    float last = 0;
    for (float rpm : {0.0f, 900.0f, 2500.0f, 4000.0f, 6000.0f, 7200.0f}) {
        float p = CarSounds::EnginePitch(rpm, 7200);
        EXPECT_GT(p, last) << rpm;
        last = p;
    }
    EXPECT_LT(CarSounds::EnginePitch(900, 7200), 1.1f) << "idle is low";
    EXPECT_GT(CarSounds::EnginePitch(7200, 7200), 2.5f) << "the limiter is high";
    EXPECT_FLOAT_EQ(CarSounds::EnginePitch(5000, 0), CarSounds::EnginePitch(0, 7200))
        << "a car without a limiter setting does not divide by zero";

    struct Slide {
        float ratio, tan;
        bool slides;
    };
    for (const Slide& s :
         {Slide{0, 0, false}, Slide{0.1f, 0.05f, false}, Slide{-0.1f, -0.1f, false},
          Slide{0.6f, 0, true}, Slide{0, -0.5f, true}, Slide{-3, 2, true}}) {
        float v = CarSounds::TyreSlide(s.ratio, s.tan);
        EXPECT_EQ(v > 0, s.slides) << s.ratio << " " << s.tan;
        EXPECT_LE(v, 1.0f);
    }

    struct Knock {
        float speed;
        SynthClip clip;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Knock& k : {Knock{0, SynthClip::Count}, Knock{2, SynthClip::Count},
                           Knock{nan, SynthClip::Count}, Knock{3, SynthClip::ImpactLight},
                           Knock{10, SynthClip::ImpactMedium}, Knock{30, SynthClip::ImpactHeavy}}) {
        EXPECT_EQ(CarSounds::ImpactClip(k.speed), k.clip) << k.speed;
    }
}

class CarSoundsTest : public DrivingTest {
protected:
    CarSounds* SpawnWithSounds(glm::vec3 at = {0, 0.05f, 0}) {
        car = Spawn(0, at);
        car->readPlayerInput = false;
        return car->node()->AddComponent<CarSounds>();
    }
    engine::AudioSource* Source(const char* name) {
        engine::Node* n = car->node()->Find(name);
        return n ? n->GetComponent<engine::AudioSource>() : nullptr;
    }
    CarController* car = nullptr;
};

TEST_F(CarSoundsTest, TheEngineHumsHigherUnderThrottleAndFallsSilentWhenKilled) {
    CarSounds* sounds = SpawnWithSounds();
    Simulate(1);
    engine::AudioSource* hum = Source("EngineSound");
    ASSERT_NE(hum, nullptr);
    EXPECT_TRUE(hum->isPlaying()) << "a running engine idles audibly";
    float idlePitch = sounds->enginePitch(), idleLevel = sounds->engineLevel();

    car->scriptedInput.throttle = 1;
    Simulate(2.5);
    EXPECT_GT(sounds->enginePitch(), idlePitch * 1.5f);
    EXPECT_GT(sounds->engineLevel(), idleLevel);
    EXPECT_FLOAT_EQ(hum->pitch(), sounds->enginePitch());

    car->KillEngine();
    Simulate(2);
    EXPECT_EQ(sounds->engineLevel(), 0);
    EXPECT_FALSE(hum->isPlaying());
}

TEST_F(CarSoundsTest, TyresSqueakOnlyWhenTheCarSlides) {
    CarSounds* sounds = SpawnWithSounds();
    car->scriptedInput.throttle = 1;
    Simulate(4);
    EXPECT_LT(sounds->skidLevel(), 0.15f) << "straight-line driving is quiet";
    car->scriptedInput = {};
    car->scriptedInput.handbrake = 1;
    car->scriptedInput.steer = 1;
    float loudest = 0;
    // The level is sampled after each step because the slide may rise and fade within the window,
    // so the value at the end alone could miss the peak.
    for (int i = 0; i < 60; ++i) {
        Simulate(kStep);
        loudest = std::max(loudest, sounds->skidLevel());
    }
    EXPECT_GT(loudest, 0.3f) << "a handbrake turn at speed slides";
    EXPECT_TRUE(Source("SkidSound")->isPlaying() || sounds->skidLevel() == 0);
}

TEST_F(CarSoundsTest, AWallHitKnocksOnceForTheWholeCrash) {
    Box("Wall", {0, 2, 30}, {20, 4, 1});
    CarSounds* sounds = SpawnWithSounds();
    car->scriptedInput.throttle = 1;
    double took = SimulateUntil(8, [&] { return sounds->impactsPlayed() > 0; });
    ASSERT_LT(took, 8) << "the car reached the wall";
    // The extra tenth of a second lets further contacts of the same crash arrive before the count
    // is read.
    Simulate(0.1);
    EXPECT_EQ(sounds->impactsPlayed(), 1) << "contacts of one crash merge into one knock";
}

}  // namespace
}  // namespace vehicle::test
