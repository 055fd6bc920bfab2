#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Gain changes ramp over one mix block; levels are read after it.
constexpr int kSettle = 1024;

// The game's tree, as its audio settings build it.
void BuildGameTree(AudioMixer& mixer) {
    // Master/Effect has no entry of its own, because making its Car child creates it. A failed
    // ASSERT here ends this helper, not the test that called it.
    for (const char* path :
         {"Master/Music", "Master/Effect/Car", "Master/Effect/Environment", "Master/UI"})
        ASSERT_NE(mixer.CreateGroup(path), nullptr) << path;
}

// ---------------------------------------------------------------- decibels

struct DbCase {
    float dB;
    float gain;
};

void PrintTo(const DbCase& c, std::ostream* os) {
    *os << c.dB << " dB";
}

class AudioDecibels : public ::testing::TestWithParam<DbCase> {};

TEST_P(AudioDecibels, ToGain) {
    EXPECT_NEAR(AudioMixer::DecibelsToGain(GetParam().dB), GetParam().gain, 1e-5f);
}

// Gain is 10^(dB/20): -20 dB gives 0.1 and 6.0206 dB gives 2. The rows at -79.9 and -80 stand on
// either side of the cut to silence, and 45 dB stops at the ceiling, a gain of 10. NaN must come
// out as silence rather than as a gain that spreads through the mix.
INSTANTIATE_TEST_SUITE_P(Table, AudioDecibels,
                         ::testing::Values(DbCase{0, 1}, DbCase{-6.0206f, 0.5f}, DbCase{-20, 0.1f},
                                           DbCase{-40, 0.01f}, DbCase{-79.9f, 1.0116e-4f},
                                           DbCase{-80, 0}, DbCase{-120, 0}, DbCase{6.0206f, 2.0f},
                                           DbCase{45, 10.0f},  // above the ceiling of +20 dB
                                           DbCase{kNaN, 0}));

// ---------------------------------------------------------------- the group tree

TEST(AudioMixerGroups, PathsMakeTheirParentsAndFindTheirSubtrees) {
    AudioMixer mixer;
    AudioMixerGroup* car = mixer.CreateGroup("Master/Effect/Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "Car");
    ASSERT_NE(car->parent(), nullptr);
    EXPECT_EQ(car->parent()->path(), "Master/Effect");
    EXPECT_EQ(car->parent()->parent(), mixer.master());
    EXPECT_EQ(mixer.CreateGroup("Master/Effect/Car"), car) << "a second call finds it";
    mixer.CreateGroup("Master/Effect/Environment");
    mixer.CreateGroup("Master/Music");

    // Comparing whole vectors fixes the order as well: the named group first, then the groups
    // below it.
    std::vector<std::string> found;
    for (AudioMixerGroup* g : mixer.FindMatchingGroups("Master/Effect")) found.push_back(g->path());
    EXPECT_EQ(found, (std::vector<std::string>{"Master/Effect", "Master/Effect/Car",
                                               "Master/Effect/Environment"}));
    EXPECT_EQ(mixer.FindMatchingGroups("Master").size(), 5u);
    EXPECT_EQ(mixer.FindMatchingGroups("Master").front(), mixer.master());
    EXPECT_TRUE(mixer.FindMatchingGroups("Master/Eff").empty()) << "whole names only";
    EXPECT_TRUE(mixer.FindMatchingGroups("Master/Effect/Car/Wheel").empty());
}

TEST(AudioMixerGroups, BadPathsAndAFullTreeMakeNothing) {
    AudioMixer mixer;
    // The cases are an empty path, a root other than Master, an empty name at the end, middle or
    // start, and a root that merely begins with the letters Master.
    for (const char* bad : {"", "Music", "Master/", "Master//Car", "/Master", "Mastery/Music"})
        EXPECT_EQ(mixer.CreateGroup(bad), nullptr) << '"' << bad << '"';
    // Master alone remains, so a refused path leaves no half-built parents behind.
    EXPECT_EQ(mixer.groups().size(), 1u);
    // Counting starts at 1 because Master already takes one of the kMaxGroups places.
    for (int i = 1; i < AudioMixer::kMaxGroups; ++i)
        ASSERT_NE(mixer.CreateGroup("Master/G" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(mixer.CreateGroup("Master/OneTooMany"), nullptr);
}

// ---------------------------------------------------------------- exposed parameters

TEST(AudioMixerParameters, ExposedVolumesReadAndWriteInDecibels) {
    AudioMixer mixer;
    BuildGameTree(mixer);
    EXPECT_TRUE(mixer.ExposeParameter("Master/Music", "MusicVolume"));
    EXPECT_TRUE(mixer.ExposeParameter("Master/Music", "MusicVolume")) << "again, same group";
    EXPECT_FALSE(mixer.ExposeParameter("Master/UI", "MusicVolume")) << "name taken";
    EXPECT_FALSE(mixer.ExposeParameter("Master/Nothing", "NothingVolume"));

    // Starts at a value the group does not hold, so a GetFloat that wrote nothing would show up as
    // 99.
    float dB = 99;
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", dB));
    EXPECT_EQ(dB, 0.0f) << "groups are made at 0 dB";
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -40));
    mixer.GetFloat("MusicVolume", dB);
    EXPECT_EQ(dB, -40.0f);
    EXPECT_EQ(mixer.GroupVolume(mixer.FindGroup("Master/Music")), -40.0f);

    // NaN is refused and the old -40 stays, while the out-of-range numbers below are accepted and
    // clamped: -300 becomes kSilenceDb and 300 becomes kMaxDb.
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", kNaN));
    mixer.GetFloat("MusicVolume", dB);
    EXPECT_EQ(dB, -40.0f);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -300));
    mixer.GetFloat("MusicVolume", dB);
    EXPECT_EQ(dB, AudioMixer::kSilenceDb);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", 300));
    mixer.GetFloat("MusicVolume", dB);
    EXPECT_EQ(dB, AudioMixer::kMaxDb);
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    mixer.GetFloat("MusicVolume", dB);
    EXPECT_EQ(dB, 0.0f);

    EXPECT_FALSE(mixer.SetFloat("musicvolume", -6)) << "names are exact";
    EXPECT_FALSE(mixer.GetFloat("EffectVolume", dB));
}

// ---------------------------------------------------------------- levels in the mix

struct LevelCase {
    const char* name;
    const char* route;
    std::map<std::string, float> volumes;  // group path → dB
    double expectedDb;                     // relative to the source; -inf for silence
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr double kSilent = -std::numeric_limits<double>::infinity();

// Gains multiply down the chain, so their decibels add: Master at -12 over Music at +6 leaves -6.
// A group at -80 does not add -80 to the sum but silences the route, hence kSilent.
const LevelCase kLevels[] = {
    {"AllAtZero", "Master/Effect/Car", {}, 0},
    {"ChildUnderParent",
     "Master/Effect/Car",
     {{"Master/Effect", -6}, {"Master/Effect/Car", -6}},
     -12},
    {"WholeChain",
     "Master/Effect/Car",
     {{"Master", -6}, {"Master/Effect", -6}, {"Master/Effect/Car", -6}},
     -18},
    {"SiblingUntouched", "Master/Music", {{"Master/Effect", -30}}, 0},
    {"MasterScalesAll", "Master/UI", {{"Master", -20}}, -20},
    {"BoostUnderCut", "Master/Music", {{"Master", -12}, {"Master/Music", 6}}, -6},
    {"SilentGroup", "Master/Music", {{"Master/Music", -80}}, kSilent},
    {"SilentParent", "Master/Effect/Environment", {{"Master/Effect", -80}}, kSilent},
    {"SilentMaster", "Master/UI", {{"Master", -80}}, kSilent},
    {"AlmostSilentIsHeard", "Master/Music", {{"Master/Music", -60}}, -60},
};

class AudioMixerLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(AudioMixerLevels, SourceHeardAtTheChainsGain) {
    const LevelCase& c = GetParam();
    AudioMixer mixer;
    BuildGameTree(mixer);
    for (const auto& [path, dB] : c.volumes) mixer.SetGroupVolume(mixer.FindGroup(path), dB);
    const float level = 0.4f;
    AudioMixer::VoiceStart start;
    // An amplitude of 0.4 × √2, about 0.57, stays below the 0.6 that the clipping test finds
    // untouched, so soft clipping cannot bend the result. One second of 441 Hz is 441 whole
    // cycles, so the loop has no jump at its seam.
    start.clip = SineClip(441, level * std::sqrt(2.0f), 1.0);  // RMS = level
    start.group = mixer.FindGroup(c.route);
    start.loop = true;
    ASSERT_NE(mixer.StartVoice(start), 0u);
    // This output is thrown away: the gain may still be ramping in it, which would pull the RMS
    // off.
    MixFrames(mixer, kSettle);
    std::vector<float> out = MixFrames(mixer, 4410);  // 44 whole cycles

    // The silent rows ask for exact zeros, which is stricter than a distance in decibels.
    if (c.expectedDb == kSilent) {
        EXPECT_EQ(Peak(out), 0.0f);
        EXPECT_EQ(mixer.EffectiveGain(start.group), 0.0f);
    } else {
        EXPECT_NEAR(ToDb(Rms(out) / level), c.expectedDb, 0.05);
        EXPECT_NEAR(ToDb(mixer.EffectiveGain(start.group)), c.expectedDb, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AudioMixerLevels, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioMixerMix, VoicesAddUpAndTheMasterClipsSoftly) {
    AudioMixer mixer;
    AudioMixer::VoiceStart quiet;
    quiet.clip = ConstantClip(0.3f, 0.5);
    quiet.loop = true;
    // Both voices play the same clip and simply add: 0.3 + 0.3 = 0.6.
    mixer.StartVoice(quiet);
    mixer.StartVoice(quiet);
    MixFrames(mixer, kSettle);
    std::vector<float> two = MixFrames(mixer, 512);
    EXPECT_NEAR(two[0], 0.6f, 1e-6f) << "below the knee the sum passes untouched";

    for (int i = 0; i < 6; ++i) mixer.StartVoice(quiet);  // 2.4 in all
    // The peak limit holds over the whole block, while loudness is read from the last sample, when
    // the new voices have had 512 frames to come in.
    std::vector<float> eight = MixFrames(mixer, 512);
    EXPECT_LE(Peak(eight), 1.0f);
    EXPECT_GT(eight.back(), 0.95f) << "a loud sum stays loud";
}

TEST(AudioMixerMix, GainChangesRampInsteadOfJumping) {
    AudioMixer mixer;
    AudioMixerGroup* music = mixer.CreateGroup("Master/Music");
    AudioMixer::VoiceStart start;
    start.clip = ConstantClip(0.5f, 1.0);
    start.group = music;
    start.loop = true;
    mixer.StartVoice(start);
    MixFrames(mixer, kSettle);
    mixer.SetGroupVolume(music, -80);
    std::vector<float> out = MixFrames(mixer, 512);
    float largestStep = 0;
    // The clip is constant, so a change between neighbouring left samples comes from the gain
    // alone. An even ramp from 0.5 to 0 over 512 frames moves about 0.001 a frame, while a jump
    // would show as 0.5. The index goes up by 2 because the samples are interleaved stereo.
    for (std::size_t i = 2; i < out.size(); i += 2)
        largestStep = std::max(largestStep, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(largestStep, 0.01f) << "a slider dragged to silence must not click";
    EXPECT_EQ(out[out.size() - 2], 0.0f) << "and is silent a block later";
}

TEST(AudioMixerVoices, BusyMixerDropsNewSoundsAndSaysSoOnce) {
    LogCapture log;
    AudioMixer mixer;
    AudioMixer::VoiceStart start;
    start.clip = ConstantClip(0.01f, 1.0);
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) ASSERT_NE(mixer.StartVoice(start), 0u);
    EXPECT_EQ(mixer.StartVoice(start), 0u);
    EXPECT_EQ(mixer.StartVoice(start), 0u);
    EXPECT_EQ(log.CountContaining("voices busy"), 1);
    EXPECT_EQ(mixer.activeVoiceCount(), AudioMixer::kMaxVoices);
}

TEST(AudioMixerVoices, EndedVoicesFreeTheirSlotAndStaleIdsDoNothing) {
    AudioMixer mixer;
    AudioMixer::VoiceStart start;
    // 0.01 s is 441 frames, so the 1024 mixed below run past the end.
    start.clip = ConstantClip(0.2f, 0.01);
    AudioMixer::VoiceId first = mixer.StartVoice(start);
    MixFrames(mixer, 1024);
    EXPECT_FALSE(mixer.IsVoiceActive(first));
    start.loop = true;
    AudioMixer::VoiceId second = mixer.StartVoice(start);
    ASSERT_NE(second, first) << "a reused slot gets a new id";
    // Both calls use the stale id before the settling mix, so if either reached the second voice,
    // its level would have dropped from 0.2 by the last check.
    mixer.StopVoice(first);
    mixer.SetVoiceGain(first, 0);
    EXPECT_TRUE(mixer.IsVoiceActive(second)) << "the old id must not reach the new voice";
    MixFrames(mixer, kSettle);
    EXPECT_NEAR(MixFrames(mixer, 16)[0], 0.2f, 1e-6f);
}

TEST(AudioMixerVoices, EmptyClipsAndForeignGroupsAreRefused) {
    AudioMixer mixer, other;
    AudioMixer::VoiceStart start;
    EXPECT_EQ(mixer.StartVoice(start), 0u) << "no clip";
    // A clip object with no frames is refused like a missing one. The start after it has a good
    // clip, so that refusal comes from the group alone.
    start.clip = AudioClip::Create("empty", 1, {});
    EXPECT_EQ(mixer.StartVoice(start), 0u);
    start.clip = ConstantClip(0.1f, 0.1);
    start.group = other.master();
    EXPECT_EQ(mixer.StartVoice(start), 0u);
}

TEST(AudioClipData, BadInputBecomesSafe) {
    LogCapture log;
    auto odd = AudioClip::Create("odd", 2, {0.1f, 0.2f, 0.3f});
    EXPECT_EQ(odd->frames(), 1) << "the part frame is dropped";
    auto wrong = AudioClip::Create("six", 6, std::vector<float>(12, 0.5f));
    EXPECT_EQ(wrong->frames(), 0);
    EXPECT_EQ(log.CountContaining("six"), 1);
    auto nan = AudioClip::Create("nan", 1, {kNaN, std::numeric_limits<float>::infinity(), 0.5f});
    EXPECT_EQ(nan->samples(), (std::vector<float>{0, 0, 0.5f}));
    EXPECT_DOUBLE_EQ(ConstantClip(0, 0.5)->length(), 0.5);

    auto silence = AudioClip::Silence("quiet", 2, 441);
    EXPECT_TRUE(silence->silent());
    EXPECT_EQ(silence->channels(), 2);
    EXPECT_DOUBLE_EQ(silence->length(), 0.01);
    EXPECT_EQ(silence->Peak(), 0.0f);
    EXPECT_EQ(AudioClip::Silence("negative", 1, -5)->frames(), 0);
    EXPECT_EQ(AudioClip::Silence("three", 3, 100)->frames(), 0) << "as a clip of three channels";
    EXPECT_FALSE(ConstantClip(0, 0.5)->silent()) << "zeros are samples";
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Without a device the mixer only moves its voices on: they must end and loop exactly when a
// mixed run would have ended and looped them.
TEST(AudioMixerSilentRun, VoicesMoveAndEndAsTheyWouldWhenMixed) {
    struct Case {
        const char* what;
        AudioMixer::VoiceStart start;
        double seconds;
    };
    auto clip = ConstantClip(0.3f, 0.05);
    auto with = [&](float pitch, bool loop, double delay, double startTime) {
        AudioMixer::VoiceStart s;
        s.clip = clip;
        s.pitch = pitch;
        s.loop = loop;
        s.delay = delay;
        s.startTime = startTime;
        return s;
    };
    const Case cases[] = {
        {"plays on", with(1, false, 0, 0), 0.03},
        {"ends", with(1, false, 0, 0), 0.06},
        {"twice as fast ends sooner", with(2, false, 0, 0), 0.03},
        {"slowed down", with(0.5f, false, 0, 0), 0.08},
        {"waits its delay", with(1, false, 0.04, 0), 0.07},
        {"started late in the clip", with(1, false, 0, 0.04), 0.02},
        {"loops round", with(1.5f, true, 0, 0), 0.17},
        {"delayed loop", with(1, true, 0.01, 0.02), 0.09},
    };
    // A clip of silence as long as the clip stands for it, mixed or not.
    auto silence = AudioClip::Silence("silence", 1, clip->frames());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioMixer skipped, mixed, silentMixed, silentSkipped;
        AudioMixer::VoiceId a = skipped.StartVoice(c.start);
        AudioMixer::VoiceId b = mixed.StartVoice(c.start);
        AudioMixer::VoiceStart silentStart = c.start;
        silentStart.clip = silence;
        AudioMixer::VoiceId s = silentMixed.StartVoice(silentStart);
        AudioMixer::VoiceId t = silentSkipped.StartVoice(silentStart);
        // Both in the mixer's blocks: a frame's worth at a time, as the engine steps it.
        const int total = static_cast<int>(std::lround(c.seconds * AudioClip::kFrequency));
        std::vector<float> out(static_cast<std::size_t>(total) * 2);
        std::vector<float> quiet(static_cast<std::size_t>(total) * 2, -7.0f);
        for (int done = 0; done < total;) {
            int n = std::min(total - done, 735);
            skipped.Advance(static_cast<double>(n) / AudioClip::kFrequency);
            silentSkipped.Advance(static_cast<double>(n) / AudioClip::kFrequency);
            mixed.Mix(out.data(), n);
            silentMixed.Mix(quiet.data() + 2 * static_cast<std::ptrdiff_t>(done), n);
            done += n;
        }
        EXPECT_EQ(Peak(quiet), 0.0f) << "silence mixes to silence";
        EXPECT_EQ(skipped.IsVoiceActive(a), mixed.IsVoiceActive(b));
        EXPECT_EQ(silentMixed.IsVoiceActive(s), mixed.IsVoiceActive(b));
        EXPECT_EQ(silentSkipped.IsVoiceActive(t), mixed.IsVoiceActive(b));
        if (!mixed.IsVoiceActive(b)) continue;
        // A loop standing exactly on its end is at its start again.
        auto wrapped = [](double t) { return std::fmod(t, 0.05); };
        EXPECT_NEAR(wrapped(skipped.VoiceTime(a)), wrapped(mixed.VoiceTime(b)), 1e-6);
        EXPECT_NEAR(wrapped(silentMixed.VoiceTime(s)), wrapped(mixed.VoiceTime(b)), 1e-6);
        EXPECT_NEAR(wrapped(silentSkipped.VoiceTime(t)), wrapped(mixed.VoiceTime(b)), 1e-6);
    }
}

}  // namespace
}  // namespace engine::test
