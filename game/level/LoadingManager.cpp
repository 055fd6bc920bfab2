#include "game/level/LoadingManager.h"

#include <clocale>
#include <locale>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/render/QualitySettings.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "engine/ui/UiTweens.h"
#include "game/profile/UserData.h"

#include "game/ads/AdManager.h"

namespace game {
namespace {

constexpr float kFadeSeconds = 0.5f;
constexpr int kOverlaySortOrder = 1000;

engine::RectTransform* Place(engine::Node* n, glm::vec2 anchor, glm::vec2 position,
                             glm::vec2 size) {
    return engine::RectTransform::Place(n, anchor, position, size);
}

}  // namespace

const char* const LoadingManager::kHints[3] = {
    "您可以在设置中更改图形质量",
    "打开声音以获得最佳体验",
    "耐心点。保持冷静！",
};

void LoadingManager::ResetHandOff() {
    HandOff::Reset();
}

void LoadingManager::Awake() {
    SingletonComponent<LoadingManager>::Awake();
    // A duplicate must stop here, or it would replace the toast handler of the registered manager.
    if (isDuplicateIntance) return;
    engine::Log::SetEnabled(false);
    engine::Ref<LoadingManager> self(this);
    // The platform keeps this handler after Awake returns, so it holds a Ref and tests it on each
    // call instead of using a bare this.
    engine::Platform::SetToastHandler([self](const std::string& text) {
        if (LoadingManager* m = self.get()) m->ShowMessage(text);
    });
}

void LoadingManager::Start() {
    if (isDuplicateIntance) return;
    // Numbers and dates are formatted the same everywhere.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    // Vertical sync and the frame rate stay as the window settings file has them: on the
    // desktop the player chooses them there.
    const bool quality = !UserData::current || UserData::current->graphicQuality != 0;
    // Only a stored graphicQuality of 0 selects level 0; any other value, or no loaded profile,
    // selects level 2.
    engine::QualitySettings::SetQualityLevel(quality ? 2 : 0);
    SetTextRecommend();
}

void LoadingManager::OnDestroy() {
    // Only the registered instance removes the handler; a duplicate being destroyed must leave it
    // in place.
    if (instance == this) engine::Platform::SetToastHandler(nullptr);
    SingletonComponent<LoadingManager>::OnDestroy();
}

// Gives the panel, its first three children and the title the same alpha. Their colour is reset to
// white each time, so a tint set on these graphics is lost and their look has to come from the
// sprites.
void LoadingManager::SetOverlayAlpha(float alpha) {
    engine::Node* panel = panelLoading.get();
    auto apply = [alpha](engine::Graphic* g) {
        if (!g) return;
        g->color = {1, 1, 1, alpha};
        // A faded-out overlay must not catch clicks meant for the screen under it.
        g->raycastTarget = alpha > 0.001f;
    };
    if (panel) {
        apply(panel->GetComponent<engine::Image>());
        // Relies on the child order set in BuildOverlay: glow, bar, hint. A fourth child would not
        // fade.
        for (std::size_t k = 0; k < 3 && k < panel->childCount(); ++k)
            apply(panel->GetChild(k)->GetComponent<engine::Graphic>());
    }
    apply(imageTitle.get());
    // The title's own lettering fades along, in its own colour.
    if (engine::Image* title = imageTitle.get())
        for (auto* g : title->node()->GetComponentsInChildren<engine::Graphic>(true))
            if (g != title) g->color.a = alpha;
}

// The panel's alpha stands for the whole overlay, since SetOverlayAlpha writes one value
// everywhere. Without a panel or image it reads as 0.
float LoadingManager::overlayAlpha() const {
    engine::Node* panel = panelLoading.get();
    auto* image = panel ? panel->GetComponent<engine::Image>() : nullptr;
    return image ? image->color.a : 0.0f;
}

void LoadingManager::TweenOverlay(float alpha, float duration) {
    // Two fades running together would write opposing alphas. The new one continues from the
    // current value: a FadeOut called at 0.4 goes from 0.4 to 0.
    engine::Tweens::Kill(this);
    engine::Ref<LoadingManager> self(this);
    engine::Tweens::To<float>([self]() { return self ? self->overlayAlpha() : 0.0f; },
                              [self](float a) {
                                  if (self) self->SetOverlayAlpha(a);
                              },
                              alpha, duration)
        .SetTarget(this)
        // Loads stop game time now and then; the overlay keeps moving.
        .SetUpdate(true);
}

void LoadingManager::FadeIn() {
    TweenOverlay(1, kFadeSeconds);
}

void LoadingManager::FadeOut() {
    TweenOverlay(0, kFadeSeconds);
}

void LoadingManager::ShowLoading() {
    if (AdManager* ads = AdManager::Instance()) ads->SetBannerVisibility(false);
    // Without this, a fade still running would overwrite the full alpha set next.
    engine::Tweens::Kill(this);
    SetOverlayAlpha(1);
    SetTextRecommend();
}

void LoadingManager::SetTextRecommend() {
    int pick = engine::Random::Instance().Range(0, 3);
    if (engine::Text* t = textRecommend.get()) t->text = kHints[pick];
}

void LoadingManager::ShowMessage(const std::string& msg) {
    engine::Text* t = textToast.get();
    if (!t) return;
    t->text = msg;
    t->node()->SetActive(true);
    // A second message restarts the timer; otherwise the first one's timer would hide it early.
    if (toastRoutine_) StopRoutine(toastRoutine_);
    engine::Ref<engine::Text> toast(t);
    toastRoutine_ = Invoke(
        kToastSeconds,
        [this, toast]() {
            // Marks the timer as finished, so the next message does not try to stop it.
            toastRoutine_ = 0;
            if (toast) toast->node()->SetActive(false);
        },
        true);
}

LoadingManager* LoadingManager::BuildOverlay() {
    if (instance) return instance.get();
    if (auto* found = engine::FindFirstObjectOfType<LoadingManager>(true)) return found;
    engine::Node* root = engine::Node::Create("LoadingManager");
    if (!root) return nullptr;
    root->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        c.referenceResolution = {1280, 720};
        c.matchWidthOrHeight = 1;
        c.sortOrder = kOverlaySortOrder;
    });

    engine::Node* panel = engine::Node::Create("PanelLoading", root);
    panel->AddComponent<engine::RectTransform>()->Stretch();
    panel->AddComponentWith<engine::Image>([](engine::Image& i) {
        i.sprite = engine::UiSprites::LinearGradient(kBackdropBottom, kBackdropTop);
    });
    // Children 0..2: a glow behind the title, a bar across the bottom, the hint line.
    engine::Node* glow = engine::Node::Create("Glow", panel);
    Place(glow, {0.5f, 0.6f}, {0, 0}, {900, 420});
    glow->AddComponentWith<engine::Image>([](engine::Image& i) {
        i.sprite =
            engine::UiSprites::RadialGradient({1.0f, 0.62f, 0.15f, 0.55f}, {1.0f, 0.62f, 0.15f, 0});
    });
    engine::Node* bar = engine::Node::Create("Bar", panel);
    auto* barRect = bar->AddComponent<engine::RectTransform>();
    barRect->SetAnchors({0, 0}, {1, 0});
    barRect->SetPivot({0.5f, 0});
    barRect->SetSizeDelta({0, 90});
    barRect->SetAnchoredPosition({0, 0});
    bar->AddComponentWith<engine::Image>([](engine::Image& i) {
        i.sprite = engine::UiSprites::LinearGradient({0, 0, 0, 0.7f}, {0, 0, 0, 0});
    });
    engine::Node* hint = engine::Node::Create("TextRecommend", panel);
    Place(hint, {0.5f, 0}, {0, 50}, {1100, 40});
    auto* hintText = hint->AddComponentWith<engine::Text>([](engine::Text& t) {
        t.fontSize = 26;
        t.alignment = engine::TextAnchor::MiddleCenter;
    });

    engine::Node* title = engine::Node::Create("ImageTitle", root);
    Place(title, {0.5f, 0.6f}, {0, 0}, {640, 200});
    auto* titleImage = title->AddComponentWith<engine::Image>(
        [](engine::Image& i) { i.sprite = engine::UiSprites::RoundedRect(40); });
    engine::Node* titleText = engine::Node::Create("Title", title);
    titleText->AddComponent<engine::RectTransform>()->Stretch();
    titleText->AddComponentWith<engine::Text>([](engine::Text& t) {
        t.text = "KORVANE";
        t.fontSize = 96;
        t.alignment = engine::TextAnchor::MiddleCenter;
        t.color = {0.95f, 0.45f, 0.1f, 1};
        t.raycastTarget = false;
    });

    engine::Node* toast = engine::Node::Create("Toast", root);
    Place(toast, {0.5f, 0.18f}, {0, 0}, {900, 56});
    auto* toastText = toast->AddComponentWith<engine::Text>([](engine::Text& t) {
        t.fontSize = 28;
        t.alignment = engine::TextAnchor::MiddleCenter;
        t.outlineWidth = 2;
        t.raycastTarget = false;
    });
    toast->SetActive(false);

    return root->AddComponentWith<LoadingManager>([&](LoadingManager& m) {
        m.panelLoading = panel;
        m.imageTitle = titleImage;
        m.textRecommend = hintText;
        m.textToast = toastText;
    });
}

void LoadingManager::DeclareRefs(engine::RefList& refs) {
    refs(panelLoading, imageTitle, textRecommend, textToast);
}

}  // namespace game
