/*
 * Builds a simple menu scene: a camera, a canvas with a gradient background and title, and one
 * panel of numbered buttons per game mode. The profile is loaded first if needed, because its
 * unlock counts decide which buttons get the mode's colour and which are grey. A click goes
 * through Play, which stores the chosen mode and index in the shared profile and resets the static
 * LoadingManager flags before it requests the level scene, so the choice travels through that
 * state and not through arguments.
 */
#include "game/scenes/LevelListScene.h"

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "game/level/LevelLoader.h"
#include "game/level/LoadingManager.h"
#include "game/profile/UserData.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/ButtonScaleAnimation.h"

namespace game {
namespace {

using engine::Node;

const glm::vec4 kPanel{0.10f, 0.13f, 0.20f, 0.92f};
const glm::vec4 kTrack{0.95f, 0.50f, 0.12f, 1};
const glm::vec4 kFallBreak{0.80f, 0.20f, 0.25f, 1};
const glm::vec4 kLocked{0.38f, 0.40f, 0.46f, 1};

engine::RectTransform* Rect(Node* n, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return engine::RectTransform::Place(n, anchor, position, size);
}

engine::Text* AddText(Node* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                      glm::vec2 size, const std::string& text, float fontSize) {
    Node* n = Node::Create(name, parent);
    Rect(n, anchor, pos, size);
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    // Keeps text out of pointer raycasts, so a label that covers its whole button leaves the hit
    // to the button's image.
    t->raycastTarget = false;
    return t;
}

// The index is zero-based, so the button labelled 7 passes 6. The profile must be written before
// the scene load is requested, since the level scene picks its level from it. Without a
// LoadingManager the level still loads, just with no loading display.
void Play(GameMode mode, int index) {
    if (!UserData::current) UserData::Load(false);
    UserData::current->currentModeSelected = mode;
    UserData::current->currentTrackSelected = index;
    LoadingManager::checkpointIndex = -1;
    LoadingManager::isIngame = false;
    if (LoadingManager* loading = LoadingManager::Instance()) loading->ShowLoading();
    if (engine::Engine* e = engine::Engine::Current()) e->scenes().LoadSceneAsync(kSceneLevel);
}

/// One mode's panel: a title and a grid of numbered buttons.
void AddModePanel(Node* canvas, const char* name, const char* title, GameMode mode, float x,
                  glm::vec4 colour, int unlocked) {
    const auto& levels = LevelLoader::Levels(mode);
    Node* panel = Node::Create(name, canvas);
    // The two panels are placed 600 units apart and are 560 wide, which leaves a 40 unit gap;
    // widening them by more than that makes them overlap.
    Rect(panel, {0.5f, 0.5f}, {x, -30}, {560, 520});
    panel->AddComponentWith<engine::Image>([](engine::Image& i) {
        i.sprite = engine::UiSprites::RoundedRect(28);
        i.type = engine::Image::Type::Sliced;
        i.color = kPanel;
    });
    AddText(panel, "Title", {0.5f, 1}, {0, -42}, {520, 50}, title, 36);
    constexpr int kColumns = 5;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const int index = static_cast<int>(k);
        const int row = index / kColumns, col = index % kColumns;
        Node* b = Node::Create("ButtonLevel" + std::to_string(index + 1), panel);
        // Five rows of 25 fit the panel with room below the last.
        constexpr float kStep = 88, kButton = 76;
        // Column 2 sits on the panel's centre line, so columns 0 to 4 run from -176 to 176. Index
        // 7 gives row 1, column 2 and the position (0, -204).
        Rect(b, {0.5f, 1}, {-2 * kStep + col * kStep, -116.0f - row * kStep}, {kButton, kButton});
        const bool open = index < unlocked;
        auto* image = b->AddComponentWith<engine::Image>([&](engine::Image& i) {
            i.sprite = engine::UiSprites::RoundedRect(20);
            i.type = engine::Image::Type::Sliced;
            i.color = open ? colour : kLocked;
        });
        auto* button = b->AddComponent<engine::Button>();
        button->targetGraphic = image;
        b->AddComponent<ButtonScaleAnimation>();
        AddText(b, "Label", {0.5f, 0.5f}, {0, 0}, {kButton, kButton}, std::to_string(index + 1), 30);
        // Mode and index are captured by value because the handler runs long after this loop has
        // ended. The handler doesn't consult `open`, which affects only the colour.
        button->onClick.Add([mode, index] { Play(mode, index); });
    }
    if (levels.empty()) AddText(panel, "Empty", {0.5f, 0.5f}, {0, 0}, {520, 40}, "—", 30);
}

}  // namespace

void BuildLevelList(engine::Scene&) {
    if (!UserData::current) UserData::Load(false);
    const UserData& p = *UserData::current;

    Node* cameraNode = Node::Create("Main Camera");
    cameraNode->AddComponent<engine::Camera>();

    Node* canvas = Node::Create("HomeCanvas");
    canvas->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        c.referenceResolution = {1280, 720};
        c.matchWidthOrHeight = 1;
    });
    Node* background = Node::Create("Background", canvas);
    background->AddComponent<engine::RectTransform>()->Stretch();
    background->AddComponentWith<engine::Image>([](engine::Image& i) {
        i.sprite =
            engine::UiSprites::LinearGradient({0.06f, 0.08f, 0.14f, 1}, {0.20f, 0.30f, 0.48f, 1});
    });
    AddText(canvas, "Title", {0.5f, 1}, {0, -52}, {900, 70}, "<b>KORVANE</b>", 54);
    // At least one Track level shows as open even if the profile says 0, while Fall Break uses its
    // count as it is and can be entirely grey.
    AddModePanel(canvas, "TrackPanel", "Track", GameMode::Track, -300, kTrack,
                 std::max(1, p.numTrackUnlocked));
    AddModePanel(canvas, "FallBreakPanel", "Fall Break", GameMode::FallBreak, 300, kFallBreak,
                 p.numTrackFallBreakUnlocked);
    if (LoadingManager* loading = LoadingManager::Instance()) loading->FadeOut();
}

}  // namespace game
