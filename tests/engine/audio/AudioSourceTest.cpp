#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine::test {
namespace {

// A mixer of its own, mixed by hand, and an engine to hold the sources. The mixer is declared
// first so it outlives the sources routed to it.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() { effect = mixer.CreateGroup("Master/Effect"); }

    AudioSource* MakeSource(std::shared_ptr<const AudioClip> clip, bool loop = false,
                            bool playOnAwake = false) {
        Node* node = Node::Create("Speaker");
        // The callback sets the source up before it can start, which playOnAwake depends on. Its
        // captures are by reference, so it has to run before AddComponentWith returns. Routing to
        // effect is what brings the voices into this fixture's mixer.
        return node->AddComponentWith<AudioSource>([&](AudioSource& s) {
            s.SetClip(std::move(clip));
            s.SetLoop(loop);
            s.SetOutputAudioMixerGroup(effect);
            s.playOnAwake = playOnAwake;
        });
    }
    std::vector<float> Mix(int frames) { return MixFrames(mixer, frames); }

    AudioMixer mixer;
    AudioMixerGroup* effect = nullptr;
    Engine engine;
};

TEST_F(AudioSourceTest, HeardAtItsVolumeThroughItsGroup) {
    AudioSource* source = MakeSource(SineClip(441, 0.5f, 1.0), true);
    source->SetVolume(0.5f);
    mixer.SetGroupVolume(effect, -6.0206f);
    source->Play();
    Mix(1024);
    // 0.5 amplitude sine: RMS 0.3536, × 0.5 volume × 0.5 group.
    EXPECT_NEAR(Rms(Mix(4410)), 0.5 / std::sqrt(2.0) * 0.25, 1e-4);

    source->SetVolume(1.0f);
    Mix(1024);
    EXPECT_NEAR(Rms(Mix(4410)), 0.5 / std::sqrt(2.0) * 0.5, 1e-4)
        << "volume reaches a playing voice";
}

struct PitchCase {
    float pitch;
    int soundingFrames;  // of a 0.1 s clip (4 410 frames)
};

void PrintTo(const PitchCase& c, std::ostream* os) {
    *os << "pitch " << c.pitch;
}

// AudioSourceTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class AudioSourcePitch : public AudioSourceTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AudioSourcePitch, ClipLastsItsLengthOverThePitch) {
    AudioSource* source = MakeSource(ConstantClip(0.25f, 0.1));
    source->SetPitch(GetParam().pitch);
    source->Play();
    // 20000 frames outlast the slowest case, 8820 at pitch 0.5, so the whole clip is counted and
    // the source must have stopped by the end.
    std::vector<float> out = Mix(20000);
    EXPECT_NEAR(SoundingFrames(out), GetParam().soundingFrames, 1);
    EXPECT_FALSE(source->isPlaying());
}

// The counts are 4410 / pitch. At pitch 4 that is 1102.5, listed as 1103, and the test allows one
// frame either way.
INSTANTIATE_TEST_SUITE_P(Table, AudioSourcePitch,
                         ::testing::Values(PitchCase{1, 4410}, PitchCase{2, 2205},
                                           PitchCase{0.5f, 8820}, PitchCase{4, 1103},
                                           PitchCase{9, 1103}));  // clamped to 4

TEST_F(AudioSourceTest, PitchChangesReachAPlayingLoop) {
    AudioSource* source = MakeSource(ConstantClip(0.1f, 1.0), true);
    source->Play();
    Mix(4410);
    EXPECT_NEAR(source->time(), 0.1, 1e-6);
    source->SetPitch(1.5f);  // the engine revving
    // The same 4410 frames now cover 0.15 s of the clip, so time goes from 0.1 to 0.25.
    Mix(4410);
    EXPECT_NEAR(source->time(), 0.25, 1e-6);
}

TEST_F(AudioSourceTest, LoopKeepsGoingAndOneShotEnds) {
    AudioSource* looped = MakeSource(ConstantClip(0.1f, 0.05), true);
    AudioSource* once = MakeSource(ConstantClip(0.1f, 0.05), false);
    looped->Play();
    once->Play();
    // Three laps of 2205 frames and 100 more: the loop stands about 0.002 s into its fourth lap,
    // and the one-shot ended after the first.
    Mix(2205 * 3 + 100);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(looped->time(), 0.05) << "time wraps round the loop";
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->time(), 0.0);

    looped->SetLoop(false);  // lets the current lap finish
    Mix(2205);
    EXPECT_FALSE(looped->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndThePlayedClip) {
    AudioSource* source = MakeSource(ConstantClip(0.1f, 1.0), true);
    source->Play();
    // A 0.02 s one-shot lasts 882 frames. The first sounds over frames 0 to 881 and the second, at
    // half volume, over 441 to 1322, so successive blocks of 441 hear 0.3, 0.4, 0.2 and then the
    // loop's own 0.1.
    source->PlayOneShot(ConstantClip(0.2f, 0.02));
    Mix(441);  // 0.01 s
    source->PlayOneShot(ConstantClip(0.2f, 0.02), 0.5f);
    std::vector<float> both = Mix(441);
    EXPECT_NEAR(both[0], 0.1f + 0.2f + 0.1f, 1e-6f);
    std::vector<float> second = Mix(441);
    EXPECT_NEAR(second[0], 0.1f + 0.1f, 1e-6f) << "the first one-shot ended on its own";
    Mix(441);
    EXPECT_NEAR(Mix(16)[0], 0.1f, 1e-6f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayAgainRestartsRatherThanDoubles) {
    AudioSource* source = MakeSource(ConstantClip(0.2f, 1.0), true);
    source->Play();
    Mix(2000);
    source->Play();
    // 1024 frames give the first voice time to fade; had it kept playing, the level would be 0.4.
    // Time counts from the second Play, so it stands at 1024 + 16 = 1040 frames, not 3040.
    Mix(1024);
    EXPECT_NEAR(Mix(16)[0], 0.2f, 1e-6f);
    EXPECT_NEAR(source->time(), 1040.0 / 44100, 1e-6);
}

TEST_F(AudioSourceTest, PlayDelayedStartsLate) {
    AudioSource* source = MakeSource(ConstantClip(0.3f, 0.05));
    source->PlayDelayed(0.02);
    EXPECT_TRUE(source->isPlaying()) << "waiting counts as playing";
    std::vector<float> out = Mix(6000);
    int firstSound = -1;
    for (std::size_t i = 0; i < out.size(); i += 2)
        if (out[i] != 0.0f) {
            firstSound = static_cast<int>(i / 2);
            break;
        }
    EXPECT_EQ(firstSound, 882);  // 0.02 s
    // The delay comes before the clip and takes nothing off it: 0.05 s is still 2205 frames.
    EXPECT_NEAR(SoundingFrames(out), 2205, 1);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
    AudioSource* source = MakeSource(ConstantClip(0.3f, 0.5));
    source->Play();
    Mix(4410);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // Unlike Stop, Pause is silent from the next mixed frame. The place stays at 0.1 s while
    // another 4410 frames go by.
    std::vector<float> paused = Mix(4410);
    EXPECT_EQ(Peak(paused), 0.0f);
    EXPECT_NEAR(source->time(), 0.1, 1e-6);
    source->UnPause();
    Mix(4410);
    EXPECT_NEAR(source->time(), 0.2, 1e-6);
}

TEST_F(AudioSourceTest, StopFadesOutWithoutAClick) {
    AudioSource* source = MakeSource(ConstantClip(0.5f, 1.0), true);
    // Stop has to end the one-shot as well as the loop. Together they sound at 0.7, so a first
    // sample above 0.6 shows that the fade has barely begun.
    source->PlayOneShot(ConstantClip(0.2f, 1.0));
    source->Play();
    Mix(1024);
    source->Stop();
    EXPECT_FALSE(source->isPlaying()) << "stopped at once for the game";
    std::vector<float> out = Mix(1024);
    EXPECT_GT(out[0], 0.6f) << "the sound fades, it is not cut";
    for (std::size_t i = 2; i < out.size(); i += 2) ASSERT_LT(std::abs(out[i] - out[i - 2]), 0.01f);
    EXPECT_EQ(Peak(Mix(256)), 0.0f);
    EXPECT_EQ(mixer.activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    AudioSource* source = MakeSource(ConstantClip(0.3f, 1.0), true, true);
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying()) << "it plays again each time it is enabled";
}

TEST_F(AudioSourceTest, DisabledSourceIgnoresPlay) {
    AudioSource* source = MakeSource(ConstantClip(0.3f, 1.0));
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot(ConstantClip(0.3f, 1.0));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(mixer.activeVoiceCount(), 0);
}

struct EndCase {
    const char* name;
    std::function<void(AudioSource*)> end;
};

class AudioSourceEnds : public AudioSourceTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AudioSourceEnds, VoicesStopWithTheSource) {
    AudioSource* source = MakeSource(ConstantClip(0.3f, 1.0), true);
    source->Play();
    source->PlayOneShot(ConstantClip(0.3f, 1.0));
    ASSERT_EQ(mixer.activeVoiceCount(), 2);
    // The source may be gone after this call, so the checks that follow ask the mixer alone.
    GetParam().end(source);
    engine.Step(1.0 / 60);  // deferred destruction happens at the end of the frame
    EXPECT_EQ(mixer.activeVoiceCount(), 0);
    // A fade may still sound in this block, so silence is asked of the next one.
    Mix(512);
    EXPECT_EQ(Peak(Mix(256)), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AudioSourceEnds,
    ::testing::Values(
        EndCase{"NodeDestroyed", [](AudioSource* s) { Destroy(s->node()); }},
        EndCase{"NodeDestroyedAtOnce", [](AudioSource* s) { DestroyImmediate(s->node()); }},
        EndCase{"ComponentDestroyed", [](AudioSource* s) { Destroy(s); }},
        EndCase{"ComponentDisabled", [](AudioSource* s) { s->SetEnabled(false); }},
        EndCase{"NodeDeactivated", [](AudioSource* s) { s->node()->SetActive(false); }},
        EndCase{"ParentDeactivated",
                [](AudioSource* s) {
                    // The source's own node is not switched off here; it is the new parent above
                    // it that goes inactive.
                    Node* parent = Node::Create("Car");
                    s->node()->SetParent(parent);
                    parent->SetActive(false);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, TimeSetWhileStoppedIsWhereTheNextPlayStarts) {
    AudioSource* source = MakeSource(ConstantClip(0.3f, 1.0));
    source->SetTime(0.5);
    source->Play();
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
    source->SetTime(0.75);
    EXPECT_NEAR(source->time(), 0.75, 1e-6);
    std::vector<float> rest = Mix(44100);
    EXPECT_NEAR(SoundingFrames(rest), 11025, 1);
}

TEST_F(AudioSourceTest, TemplateCopyTakesSettingsNotVoices) {
    AudioSource* source = MakeSource(ConstantClip(0.3f, 1.0), true);
    source->SetVolume(0.4f);
    source->Play();
    AudioSource copy(*source);
    EXPECT_EQ(copy.clip(), source->clip());
    EXPECT_EQ(copy.volume(), 0.4f);
    EXPECT_TRUE(copy.loop());
    EXPECT_FALSE(copy.isPlaying());
    copy.Stop();
    EXPECT_TRUE(source->isPlaying()) << "stopping the copy leaves the original's voice alone";
}

// With no device, the engine's frames move the game's mixer on.
TEST(AudioSilentRun, SoundsEndOnTimeWithoutADevice) {
    Engine engine;
    auto* source = Node::Create("Speaker")->AddComponentWith<AudioSource>([](AudioSource& s) {
        s.SetClip(ConstantClip(0.3f, 0.1));
        s.playOnAwake = true;
    });
    ASSERT_FALSE(AudioMixer::Instance().deviceOpen());
    ASSERT_TRUE(source->isPlaying());
    for (int i = 0; i < 5; ++i) engine.Step(1.0 / 60);  // 0.083 s
    EXPECT_TRUE(source->isPlaying());
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);  // 0.117 s
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace engine::test
