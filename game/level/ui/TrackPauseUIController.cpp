#include "game/level/ui/TrackPauseUIController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/HudAds.h"
#include "game/analytics/AppEventTracker.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/AudioMaster.h"
#include "game/level/GameManager.h"
#include "game/level/LoadingManager.h"
#include "game/profile/LevelRecords.h"
#include "game/profile/UserData.h"
#include "game/ui/SimpleSlider.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/CarDamage.h"

namespace game {

std::string TrackPauseUIController::PercentText(float value) {
    // Cut, not rounded: 0.555 reads 55%. The small bias keeps 0.29 from reading 28% after the
    // float product lands just under the whole number.
    double percent = std::floor(static_cast<double>(value) * 100.0 + 1e-4);
    // The cast to an integer type drops the decimals that std::to_string prints for a double,
    // giving "55%" and not "55.000000%".
    return std::to_string(static_cast<long long>(percent)) + "%";
}

void TrackPauseUIController::OnEnable() {
    if (isIngame) engine::Time::SetTimeScale(0);
}

void TrackPauseUIController::OnDisable() {
    // Goes back to 1, not to the scale in force before the screen opened. isIngame has to keep its
    // value while the screen is open: cleared in between, it would leave time at 0.
    if (isIngame) engine::Time::SetTimeScale(1);
}

void TrackPauseUIController::Start() {
    current = UserData::Current();
    engine::Ref<TrackPauseUIController> self(this);
    if (musicSlider)
        musicSlider->OnValueChanged = [self](float v) {
            if (self) self->OnMusicSliderUpdate(v);
        };
    if (soundSlider)
        soundSlider->OnValueChanged = [self](float v) {
            if (self) self->OnSoundSliderUpdate(v);
        };
    if (current) {
        if (soundSlider) soundSlider->SetNormalizedValue(current->soundVolume);
        if (musicSlider) musicSlider->SetNormalizedValue(current->musicVolume);
        ShowGraphic(current->graphicQuality);
    }
    ShowGhost(LevelRecords::Current().ghostOn());
    if (auto* audio = AudioMaster::Instance()) {
        if (musicSlider) musicSlider->SetNormalizedValue(audio->GetVolume(AudioGroup::Music));
        if (soundSlider) soundSlider->SetNormalizedValue(audio->GetVolume(AudioGroup::Effect));
    }
}

void TrackPauseUIController::OnMusicSliderUpdate(float value) {
    if (textMusicVolume) textMusicVolume->text = PercentText(value);
    if (filledImageMusicVolume) filledImageMusicVolume->SetFillAmount(value);
    if (auto* profile = current ? current : UserData::Current()) profile->musicVolume = value;
    if (auto* audio = AudioMaster::Instance()) audio->SetVolume(AudioGroup::Music, value);
}

void TrackPauseUIController::OnSoundSliderUpdate(float value) {
    if (textSoundVolume) textSoundVolume->text = PercentText(value);
    if (filledImageSoundVolume) filledImageSoundVolume->SetFillAmount(value);
    if (auto* profile = current ? current : UserData::Current()) profile->soundVolume = value;
    if (auto* audio = AudioMaster::Instance()) audio->SetVolume(AudioGroup::Effect, value);
}

void TrackPauseUIController::Continue() {
    // Does not touch the time scale itself; hiding the node leads to OnDisable, which does.
    node()->SetActive(false);
}

void TrackPauseUIController::BackHome() {
    HudAds::Interstitial(
        [] {
            // The loading screen goes up before the asynchronous load is requested, so it covers
            // the wait.
            if (auto* loading = LoadingManager::Instance()) loading->ShowLoading();
            if (auto* e = engine::Engine::Current()) e->scenes().LoadSceneAsync(0);
        },
        [] { AppEventTracker::PushEvent_Force_Ads("win_back_home", true); },
        [] { AppEventTracker::PushEvent_Force_Ads("win_back_home", false); });
}

void TrackPauseUIController::OnClickGraphicQuality() {
    UserData* profile = current ? current : UserData::Current();
    if (!profile) return;
    // Any value other than 0 counts as high here, so the first press on a stored 2 would lead to
    // 0.
    if (profile->graphicQuality != 0) {
        profile->graphicQuality = 0;
        engine::QualitySettings::SetQualityLevel(0);
        ShowGraphic(0);
        ApplyParticles(false);
    } else {
        profile->graphicQuality = 1;
        // The profile's 1 stands for engine level 2. ShowGraphic takes the profile's number, not
        // the engine's.
        engine::QualitySettings::SetQualityLevel(2);
        ShowGraphic(1);
        ApplyParticles(true);
    }
}

void TrackPauseUIController::OnClickGhost() {
    LevelRecords& records = LevelRecords::Current();
    records.SetGhostOn(!records.ghostOn());
    ShowGhost(records.ghostOn());
}

void TrackPauseUIController::ShowGhost(bool on) {
    if (imgGhostOn) imgGhostOn->node()->SetActive(on);
    if (imgGhostOff) imgGhostOff->node()->SetActive(!on);
}

void TrackPauseUIController::ShowGraphic(int quality) {
    // Both tests are exact: a quality other than 0 or 1 leaves both images inactive.
    if (imgGraphicHigh) imgGraphicHigh->node()->SetActive(quality == 1);
    if (imgGraphicLow) imgGraphicLow->node()->SetActive(quality == 0);
}

void TrackPauseUIController::ApplyParticles(bool on) {
    if (!isIngame) return;
    vehicle::CarController* car = GameManager::PlayerCar();
    if (!car) return;
    // Reaches only the car that is the player's at this moment; one without CarDamage is left as
    // it is.
    if (auto* damage = car->GetComponent<vehicle::CarDamage>()) damage->useCollisionParticles = on;
}

void TrackPauseUIController::DeclareRefs(engine::RefList& refs) {
    BaseUIController::DeclareRefs(refs);
    refs(musicSlider, soundSlider, textMusicVolume, textSoundVolume, filledImageMusicVolume,
         filledImageSoundVolume, imgGraphicLow, imgGraphicHigh, imgGhostOff, imgGhostOn);
}

}  // namespace game
