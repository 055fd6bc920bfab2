#include "game/ui/ScreenShape.h"

#include "engine/core/Node.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSprites.h"
#include "game/ui/UiKit.h"

namespace game {

float CanvasFit::MatchFor(glm::vec2 reference, glm::vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    // Compared as cross products: an exact 16:9 screen on a 16:9 reference keeps the height.
    return screen.x * reference.y >= reference.x * screen.y ? 1.0f : 0.0f;
}

void CanvasFit::OnEnable() {
    Apply();
}

void CanvasFit::LateUpdate() {
    Apply();
}

void CanvasFit::Apply() {
    const glm::vec2 screen(engine::Screen::width(), engine::Screen::height());
    auto fit = [&](engine::Canvas* canvas) {
        if (!canvas) return;
        const float match = MatchFor(canvas->referenceResolution, screen);
        if (canvas->matchWidthOrHeight != match) canvas->matchWidthOrHeight = match;
    };
    if (canvases.empty()) {
        fit(node()->GetComponent<engine::Canvas>());
        return;
    }
    for (auto& canvas : canvases) fit(canvas.get());
}

void CanvasFit::DeclareRefs(engine::RefList& refs) {
    refs(canvases);
}

TurnDevicePrompt* TurnDevicePrompt::Build() {
    using namespace kit;
    engine::Node* root = engine::Node::Create("TurnDevicePrompt");
    root->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        // A portrait screen is narrow: the prompt keeps the reference width.
        c.referenceResolution = {720, 1280};
        c.matchWidthOrHeight = 0;
        c.sortOrder = kSortOrder;
    });
    engine::Node* cover = FullScreen(root, "Cover");
    auto* back = cover->AddComponent<engine::Image>();
    back->color = {0.03f, 0.04f, 0.10f, 1};
    back->raycastTarget = true;
    // A phone on its side with a turning arrow over it.
    engine::Node* phone = Group(cover, "Phone", {0.5f, 0.5f}, {0, 140}, {360, 200});
    Img(phone, "Body", {0.5f, 0.5f}, {0, 0}, {340, 180}, engine::UiSprites::RoundedRect(36),
        kPanelEdge);
    Img(phone, "Screen", {0.5f, 0.5f}, {0, 0}, {280, 148}, engine::UiSprites::RoundedRect(16),
        kBlue);
    Img(phone, "Icon", {0.5f, 0.5f}, {0, 0}, {120, 120}, engine::UiSprites::Icon("retry"), kWhite);
    Label(cover, "Title", {0.5f, 0.5f}, {0, -70}, {640, 80}, "<b>TURN YOUR DEVICE</b>", 52, kGold);
    Label(cover, "Text", {0.5f, 0.5f}, {0, -150}, {640, 90},
          "The game is played in landscape.\nHold your device sideways.", 32);
    auto* prompt = root->AddComponent<TurnDevicePrompt>();
    prompt->cover = cover;
    cover->SetActive(Wanted(engine::Screen::width(), engine::Screen::height()));
    return prompt;
}

bool TurnDevicePrompt::Wanted(int width, int height) {
    return width > 0 && height > width;
}

void TurnDevicePrompt::Update() {
    engine::Node* c = cover.get();
    if (!c) return;
    const bool wanted = Wanted(engine::Screen::width(), engine::Screen::height());
    if (c->activeSelf() != wanted) c->SetActive(wanted);
}

void TurnDevicePrompt::DeclareRefs(engine::RefList& refs) {
    refs(cover);
}

}  // namespace game
