#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/profile/GameMode.h"
#include "game/profile/Purse.h"

namespace engine {
class AlphaGroup;
class Node;
class Text;
struct Sprite;
}  // namespace engine

namespace game {

class DailyRewardPopup;
class GarageCameraController;
class ModeUIFrame;
class SFXClipVariant;
class ShopUIController;

/// The home scene's controller: currencies, the home panel, the mode chooser and both level
/// lists, the way into the garage and out to a level, the free-currency adverts and the hint
/// text. `Instance` is it from its Awake until the scene unloads. The profile is changed in
/// memory only; saving is the profile's own business.
class MainMenuManager : public engine::Component {
public:
    static MainMenuManager* Instance() { return instance.get(); }
    static inline engine::Ref<MainMenuManager> instance;

    /// Process-wide: the cached remote values were loaded / a home load completed.
    static inline bool loadRemoteConfigCachedData = false;
    static inline bool playSceneLoaded = false;
    static void ResetForTests() {
        loadRemoteConfigCachedData = false;
        playSceneLoaded = false;
    }

    static constexpr int kFreeDiamondReward = 40;
    static constexpr const char* kComingSoon = "Coming Soon!";

    engine::Ref<engine::Node> popupHome;
    engine::Ref<engine::Node> popupListLevel;
    engine::Ref<engine::Node> popupGarage;
    engine::Ref<engine::Node> popupOfferCash;
    engine::Ref<ShopUIController> popupShop;
    engine::Ref<DailyRewardPopup> popupDailyReward;
    engine::Ref<engine::Text> textCash;
    engine::Ref<engine::Text> textDiamond;
    /// The selection panel (mode chooser and both lists); carries an alpha group.
    engine::Ref<engine::Node> goTrack;
    engine::Ref<engine::Node> goScrollMode;
    engine::Ref<engine::Node> goScrollTrack;
    engine::Ref<engine::Node> goScrollFallBreak;
    /// 0: the Track card, 1: the FallBreak card.
    std::vector<engine::Ref<ModeUIFrame>> frameModes;
    int currentTrackSelected = 0;
    engine::Ref<SFXClipVariant> bgMusic;
    glm::vec3 startCameraLocalPos{1.32f, -0.28f, -4.25f};
    glm::vec2 startCameraRotation{22, -43};
    glm::vec3 garageCameraLocalPos{-0.3f, -0.4f, -5.4f};
    glm::vec2 garageCameraRotation{22, 220};
    engine::Ref<GarageCameraController> cameraController;
    glm::vec3 cameraWorldPos{0};
    engine::Ref<engine::Text> textTrackUnlocked;
    /// One picture per level, level 1 first.
    std::vector<std::shared_ptr<engine::Sprite>> arSpriteTrackUI;
    std::vector<std::shared_ptr<engine::Sprite>> arSpriteTrackFallBreakUI;
    /// A level entry (inactive; carries a TrackUIController); entries are clones of it.
    engine::Ref<engine::Node> templateTrackUI;
    engine::Ref<engine::Node> tfTrackUI;
    engine::Ref<engine::Node> tfTrackFallBreakUI;
    engine::Ref<engine::Text> textVersion;
    engine::Ref<engine::Node> goCarHome;
    engine::Ref<engine::Node> goRoad1;
    engine::Ref<engine::Node> cameraHome;
    std::vector<engine::Ref<engine::Node>> listGoTrackUI;
    /// The floating hint: a text with an outline.
    engine::Ref<engine::Text> tempText;
    bool isShowingHint = false;

    void SetCashUI();
    void SetDiamondUI();
    void SetTrackUI();
    void SetTrackFallBreakUI();
    void ShowMode(bool isBack);
    void OnClickPlay();
    void OnClickTrackMode();
    void OnClickFallMode();
    void OnClickSelectTrack(GameMode gameMode, int id);
    void OnClickGarage();
    void OnClickReady();
    void OnClickShowHome();
    void OnClickPlayGame();
    void OnClickBack();
    void OnClickGetCash();
    void OnClickGetDiamond();
    void ShowText(const std::string& st);
    void ShowComingSoon();
    void ShowMessage(const std::string& msg);
    void DelayDoFunction(float delay, std::function<void()> action);
    void UnlockAllTrack();
    void SetCarHomeMove();

    void Awake() override;
    void OnDestroy() override;

    /// The purse events' answers: the labels show the purse again, the shop or the cash
    /// offer opens.
    void OnPurseChanged(Purse::Kind kind);
    void OnPurseShort(Purse::Kind kind);
    void DeclareRefs(engine::RefList& refs) override;

private:
    void ReturnHome();
    void StartLoadingWait();
    void LoadingCompleted();
};

}  // namespace game
