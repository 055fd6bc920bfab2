#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>

#include "engine/audio/AudioSynth.h"

namespace engine::test {
namespace {

struct ClipCase {
    SynthClip clip;
    double minSeconds, maxSeconds;
    int channels;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << AudioSynth::Name(c.clip);
}

// A new clip needs a row here: a test below compares the number of distinct names with
// SynthClip::Count.
const ClipCase kClips[] = {
    {SynthClip::EngineHum, 0.5, 4, 1},       {SynthClip::TyreSkid, 0.5, 4, 1},
    {SynthClip::ImpactLight, 0.1, 1, 1},     {SynthClip::ImpactMedium, 0.2, 1.5, 1},
    {SynthClip::ImpactHeavy, 0.4, 2, 1},     {SynthClip::Explosion, 1, 4, 1},
    {SynthClip::UIClick, 0.02, 0.2, 1},      {SynthClip::PopupWhoosh, 0.2, 1, 1},
    {SynthClip::CheckpointChime, 0.4, 2, 1}, {SynthClip::WinSting, 1, 4, 1},
    {SynthClip::LoseSting, 1, 4, 1},         {SynthClip::MusicHome, 8, 16, 2},
    {SynthClip::MusicLevel, 8, 16, 2},
};

class AudioSynthClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(AudioSynthClip, AudibleAndNeverClipped) {
    auto clip = AudioSynth::Make(GetParam().clip);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), AudioSynth::Name(GetParam().clip));
    EXPECT_EQ(clip->channels(), GetParam().channels);
    EXPECT_GE(clip->length(), GetParam().minSeconds);
    EXPECT_LE(clip->length(), GetParam().maxSeconds);
    double sum = 0;
    for (float s : clip->samples()) {
        ASSERT_TRUE(std::isfinite(s));
        sum += static_cast<double>(s) * s;
    }
    double rms = std::sqrt(sum / static_cast<double>(clip->samples().size()));
    EXPECT_GT(rms, 0.02) << "not silent";
    EXPECT_LE(clip->Peak(), 1.0f);
    EXPECT_GT(clip->Peak(), 0.3f);
}

TEST_P(AudioSynthClip, JoinsWithoutAClick) {
    auto clip = AudioSynth::Make(GetParam().clip);
    const auto& s = clip->samples();
    const int ch = clip->channels();
    const std::int64_t n = clip->frames();
    // The double remainder brings a negative frame into range as well: with n = 100, frame -1
    // becomes 99. Samples are interleaved, hence the frame times ch plus the channel.
    auto at = [&](std::int64_t frame, int c) { return s[((frame % n + n) % n) * ch + c]; };
    for (int c = 0; c < ch; ++c) {
        if (!AudioSynth::IsLoop(GetParam().clip)) {
            // A one-shot starts from silence and ends in it.
            EXPECT_LT(std::abs(at(0, c)), 0.01f);
            EXPECT_LT(std::abs(at(n - 1, c)), 0.01f);
            continue;
        }
        // Across the loop point the wave moves no more than it does on its way there (after
        // it, new notes may start).
        float local = 0;
        // Takes the largest step inside the last 300 frames and stops before the pair that crosses
        // the loop point. With a largest step of 0.02, the seam may move by up to 1.5 × 0.02 +
        // 0.0001 = 0.0301.
        for (std::int64_t i = n - 300; i < n - 1; ++i)
            local = std::max(local, std::abs(at(i + 1, c) - at(i, c)));
        float seam = std::abs(at(0, c) - at(n - 1, c));
        EXPECT_LE(seam, 1.5f * local + 1e-4f) << "channel " << c;
    }
}

// The clip names become test names, so they have to stay letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, AudioSynthClip, ::testing::ValuesIn(kClips), [](const auto& info) {
    return std::string(AudioSynth::Name(info.param.clip));
});

TEST(AudioSynth, TableCoversEveryClipOnceWithItsOwnName) {
    std::set<std::string> names;
    for (const ClipCase& c : kClips) names.insert(AudioSynth::Name(c.clip));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(SynthClip::Count));
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_STREQ(AudioSynth::Name(SynthClip::Count), "");
    EXPECT_EQ(AudioSynth::Make(SynthClip::Count), nullptr);
    EXPECT_EQ(AudioSynth::Get(static_cast<SynthClip>(-1)), nullptr);
}

TEST(AudioSynth, SameSoundEveryRunAndSharedOnce) {
    auto a = AudioSynth::Make(SynthClip::ImpactHeavy);
    auto b = AudioSynth::Make(SynthClip::ImpactHeavy);
    EXPECT_EQ(a->samples(), b->samples());
    // Pointers are compared here and contents above: Get hands out one shared clip.
    EXPECT_EQ(AudioSynth::Get(SynthClip::UIClick), AudioSynth::Get(SynthClip::UIClick));
}

TEST(AudioSynth, ClipsMadeInTheBackgroundAreTheSameAndSharedOnce) {
    AudioSynth::MakeAllInBackground();
    AudioSynth::MakeAllInBackground();  // a second start finds everything under way
    for (int i = 0; i < static_cast<int>(SynthClip::Count); ++i) {
        const auto which = static_cast<SynthClip>(i);
        // The background work may not have reached this clip yet; Get must still give the finished
        // one.
        auto shared = AudioSynth::Get(which);
        ASSERT_NE(shared, nullptr) << AudioSynth::Name(which);
        EXPECT_EQ(AudioSynth::Get(which), shared) << AudioSynth::Name(which);
        EXPECT_EQ(shared->samples(), AudioSynth::Make(which)->samples()) << AudioSynth::Name(which);
    }
}

TEST(AudioSynth, NobodyHearingGetsSilenceOfEachClipsLengthAndChannels) {
    AudioSynth::SetHeard(false);
    AudioSynth::MakeAllInBackground();
    for (const ClipCase& c : kClips) {
        auto made = AudioSynth::Make(c.clip);
        auto got = AudioSynth::Get(c.clip);
        ASSERT_NE(got, nullptr) << AudioSynth::Name(c.clip);
        EXPECT_EQ(got->name(), made->name());
        EXPECT_TRUE(got->silent()) << got->name();
        EXPECT_EQ(got->channels(), made->channels()) << got->name();
        EXPECT_EQ(got->frames(), made->frames()) << got->name() << " plays as long";
        EXPECT_EQ(AudioSynth::Get(c.clip), got) << got->name() << " shared once";
    }
    AudioSynth::SetHeard(true);
    for (SynthClip clip : {SynthClip::UIClick, SynthClip::MusicLevel})
        EXPECT_EQ(AudioSynth::Get(clip)->samples(), AudioSynth::Make(clip)->samples())
            << "heard again: " << AudioSynth::Name(clip);
}

// Energy of one frequency over the whole mono clip (Goertzel).
double Strength(const AudioClip& clip, double hz) {
    // The loop keeps the last two states of a resonator tuned to hz, with w in radians per sample.
    // Dividing by the frame count at the end takes the length out of the result: a steady sine of
    // amplitude A gives about A / 2.
    double w = 2 * M_PI * hz / clip.frequency(), k = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (float x : clip.samples()) {
        double s0 = x + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) / static_cast<double>(clip.frames());
}

TEST(AudioSynth, EngineHumSitsOnItsStatedPitch) {
    // The car maps its revs to the source's pitch through kEngineHumHz.
    auto hum = AudioSynth::Make(SynthClip::EngineHum);
    double at = Strength(*hum, AudioSynth::kEngineHumHz);
    // 0.8 and 1.25 are the same ratio below and above the stated pitch, so a hum that sits nearer
    // to either one fails.
    EXPECT_GT(at, 5 * Strength(*hum, AudioSynth::kEngineHumHz * 0.8));
    EXPECT_GT(at, 5 * Strength(*hum, AudioSynth::kEngineHumHz * 1.25));
}

}  // namespace
}  // namespace engine::test
