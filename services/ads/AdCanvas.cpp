#include "services/ads/AdCanvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "services/ads/AdUi.h"

namespace services {
namespace {

// Canvases die with their engine, so the reference reads as null in the next one.
engine::Ref<AdCanvas>& Live() {
    static engine::Ref<AdCanvas> live;
    return live;
}

}  // namespace

AdCanvas* AdCanvas::Instance() {
    if (Live()) return Live().get();
    if (!engine::Engine::Current()) return nullptr;
    engine::Node* node = engine::Node::Create(kNodeName);
    if (!node) return nullptr;
    node->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        c.referenceResolution = {1280, 720};
        c.matchWidthOrHeight = 0.5f;
        c.sortOrder = kSortOrder;
    });
    AdUi::Fill(engine::Node::Create("Banner", node));
    AdUi::Fill(engine::Node::Create("FullScreen", node));
    auto* canvas = node->AddComponent<AdCanvas>();
    engine::DontDestroyOnLoad(node);
    Live() = canvas;
    return canvas;
}

void AdCanvas::LateUpdate() {
    auto* canvas = node()->GetComponent<engine::Canvas>();
    if (!canvas) return;
    const glm::vec2 screen(engine::Screen::width(), engine::Screen::height());
    const glm::vec2 reference = canvas->referenceResolution;
    if (screen.x <= 0 || screen.y <= 0) return;
    const float match = screen.x * reference.y >= reference.x * screen.y ? 1.0f : 0.0f;
    if (canvas->matchWidthOrHeight != match) canvas->matchWidthOrHeight = match;
}

engine::Node* AdCanvas::bannerLayer() const {
    return node()->Find("Banner");
}

engine::Node* AdCanvas::fullScreenLayer() const {
    return node()->Find("FullScreen");
}

}  // namespace services
