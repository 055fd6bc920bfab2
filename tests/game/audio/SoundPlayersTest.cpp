#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "game/audio/OneShotUIAudioHandler.h"
#include "game/audio/SFXClipVariant.h"
#include "tests/support/LogCapture.h"

namespace game::test {
namespace {

std::shared_ptr<const engine::AudioClip> Level(float level, double seconds, const char* name) {
    auto frames = static_cast<std::size_t>(seconds * engine::AudioClip::kFrequency);
    return engine::AudioClip::Create(name, 1, std::vector<float>(frames, level));
}

// A mixer of the test's own, mixed by hand; it outlives the engine and its sources.
class SoundPlayersTest : public ::testing::Test {
protected:
    engine::AudioSource* MakeSource(const char* name) {
        auto* source = engine::Node::Create(name)->AddComponent<engine::AudioSource>();
        source->SetOutputAudioMixerGroup(mixer.master());
        return source;
    }
    SFXClipVariant* MakeVariants(int count) {
        engine::AudioSource* source = MakeSource("Music");
        auto* variants = source->node()->AddComponent<SFXClipVariant>();
        variants->audioSource = source;
        for (int i = 0; i < count; ++i)
            variants->audioClips.push_back(Level(0.1f, 1.0, ("v" + std::to_string(i)).c_str()));
        return variants;
    }
    // Mixes one block of 1024 interleaved stereo frames and returns the left sample of the last
    // one, index 2046 of 2048. Playback advances with each call, so the number of calls is also
    // the test's clock.
    float MixedLevel() {
        std::vector<float> out(2 * 1024);
        mixer.Mix(out.data(), 1024);
        return out[out.size() - 2];
    }

    engine::test::LogCapture log;
    engine::AudioMixer mixer;
    engine::Engine engine;
};

struct IndexCase {
    int index;
    int clip;
};

void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << "index " << c.index;
}

class AudioSFXClipVariantIndex : public SoundPlayersTest,
                                 public ::testing::WithParamInterface<IndexCase> {};

TEST_P(AudioSFXClipVariantIndex, IndexWrapsRoundTheList) {
    SFXClipVariant* variants = MakeVariants(3);
    variants->Play(GetParam().index);
    const auto& expected = variants->audioClips[GetParam().clip];
    EXPECT_EQ(variants->currentClip, expected);
    EXPECT_EQ(variants->audioSource->clip(), expected);
    EXPECT_TRUE(variants->audioSource->isPlaying());
}

// The wrap must also hold below zero, where C++ % keeps the sign: -4 % 3 is -1, which needs 3
// added to reach clip 2.
INSTANTIATE_TEST_SUITE_P(Table, AudioSFXClipVariantIndex,
                         ::testing::Values(IndexCase{0, 0}, IndexCase{2, 2}, IndexCase{3, 0},
                                           IndexCase{7, 1}, IndexCase{-1, 2}, IndexCase{-4, 2}));

class AudioSFXClipVariant : public SoundPlayersTest {};

TEST_F(AudioSFXClipVariant, RandomPicksCoverEveryVariant) {
    engine::Random::Instance().InitState(1234);
    SFXClipVariant* variants = MakeVariants(3);
    std::set<const engine::AudioClip*> picked;
    for (int i = 0; i < 200; ++i) {
        variants->Play();
        ASSERT_EQ(variants->audioSource->clip(), variants->currentClip);
        picked.insert(variants->currentClip.get());
    }
    EXPECT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked.count(nullptr), 0u);
}

TEST_F(AudioSFXClipVariant, PlayDelayedWaitsBeforeSounding) {
    SFXClipVariant* variants = MakeVariants(2);
    variants->PlayDelayed(0.05f);
    ASSERT_NE(variants->currentClip, nullptr);
    EXPECT_TRUE(variants->audioSource->isPlaying());
    EXPECT_EQ(MixedLevel(), 0.0f) << "1024 frames is under 0.05 s";
    MixedLevel();
    // Three blocks reach frame 3072. Together with the check on the first block, the 0.05 s delay
    // fits a mix rate between 20480 and 61440 frames per second.
    EXPECT_NEAR(MixedLevel(), 0.1f, 1e-6f);
}

TEST_F(AudioSFXClipVariant, EmptyListPlaysNothingAndSaysSoOnce) {
    SFXClipVariant* variants = MakeVariants(0);
    variants->Play();
    // An index needs the same guard as a random pick, since wrapping by a count of 0 would divide
    // by zero.
    variants->Play(7);
    variants->PlayDelayed(1.0f);
    EXPECT_EQ(variants->currentClip, nullptr);
    EXPECT_FALSE(variants->audioSource->isPlaying());
    EXPECT_EQ(log.CountContaining("no clips"), 1);
}

TEST_F(AudioSFXClipVariant, MissingSourceIsSkipped) {
    SFXClipVariant* variants = MakeVariants(2);
    engine::DestroyImmediate(variants->audioSource.get());
    variants->Play(1);
    variants->Play(0);
    // The chosen clip is still recorded although nothing can sound, and the two failed plays share
    // one message.
    EXPECT_EQ(variants->currentClip, variants->audioClips[0]);
    EXPECT_EQ(log.CountContaining("no audio source"), 1);
}

class AudioOneShotUI : public SoundPlayersTest {
protected:
    OneShotUIAudioHandler* MakeHandler(const char* name) {
        engine::AudioSource* source = MakeSource(name);
        return source->node()->AddComponentWith<OneShotUIAudioHandler>(
            [&](OneShotUIAudioHandler& h) {
                h.audioSource = source;
                h.audioClipButtonClick = Level(0.1f, 0.5, "click");
                h.audioClipPopupShop = Level(0.3f, 0.5, "popup");
            });
    }
};

TEST_F(AudioOneShotUI, LastMadeIsCurrentUntilItGoes) {
    OneShotUIAudioHandler* first = MakeHandler("HomeUI");
    EXPECT_EQ(OneShotUIAudioHandler::instance.get(), first);
    OneShotUIAudioHandler* second = MakeHandler("GarageUI");
    EXPECT_EQ(OneShotUIAudioHandler::instance.get(), second);
    engine::DestroyImmediate(second->node());
    EXPECT_EQ(OneShotUIAudioHandler::instance.get(), nullptr);
}

TEST_F(AudioOneShotUI, SoundsOverlapOnOneSource) {
    OneShotUIAudioHandler* handler = MakeHandler("UI");
    handler->PlayButtonClick();
    EXPECT_NEAR(MixedLevel(), 0.1f, 1e-6f);
    handler->PlayPopupShow();
    EXPECT_NEAR(MixedLevel(), 0.4f, 1e-6f) << "the popup joins the click";
    handler->PlayButtonClick();
    // First click, popup and second click: 0.1 + 0.3 + 0.1. The clips last half a second, longer
    // than the three blocks mixed here, so none has run out.
    EXPECT_NEAR(MixedLevel(), 0.5f, 1e-6f) << "a second click does not cut the first";
}

TEST_F(AudioOneShotUI, MissingClipOrSourceIsSkipped) {
    OneShotUIAudioHandler* handler = MakeHandler("UI");
    handler->audioClipPopupShop = nullptr;
    handler->PlayPopupShow();
    handler->PlayPopupShow();
    EXPECT_FALSE(handler->audioSource->isPlaying());
    handler->audioSource = nullptr;
    handler->PlayButtonClick();
    // Three calls, two warnings: both popup attempts share one for the missing clip, and the
    // missing source gives the other.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

}  // namespace
}  // namespace game::test
