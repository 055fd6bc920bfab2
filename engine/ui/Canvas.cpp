#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) node()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Instance()) {
        if (screenSize_ == glm::vec2(0) && ui->hasScreenSize()) screenSize_ = ui->screenSize();
        ui->Register(this);
    }
    Layout();
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Instance()) ui->Unregister(this);
}

void Canvas::SetScreenSize(glm::vec2 pixels) {
    screenSize_ = glm::max(pixels, glm::vec2(0));
    Layout();
}

glm::vec2 Canvas::screenSize() const {
    // A zero in either axis counts as not set, which also keeps the logarithms in scaleFactor
    // finite.
    return screenSize_.x > 0 && screenSize_.y > 0 ? screenSize_ : referenceResolution;
}

float Canvas::scaleFactor() const {
    glm::vec2 screen = screenSize();
    // Written as a negated comparison so that NaN is caught as well as zero and negative values.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
    float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float logW = std::log(screen.x / referenceResolution.x);
    float logH = std::log(screen.y / referenceResolution.y);
    // Blending logarithms makes opposite ratios cancel out: twice the reference width and half its
    // height at match 0.5 give scale 1, where a plain average would give 1.25.
    return std::exp(logW + (logH - logW) * match);
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Canvas::Layout() {
    PlaceRoot();
    if (RectTransform* rt = rectTransform()) rt->SyncChildren();
}

void Canvas::PlaceRoot() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    glm::vec2 screen = screenSize();
    float scale = scaleFactor();
    // Only what changed is written: every write to the transform makes the whole tree's
    // world matrices be computed again.
    Transform& tr = transform();
    const glm::quat upright(1, 0, 0, 0);
    const glm::vec3 scale3(scale, scale, 1), centre(screen * 0.5f, 0);
    if (tr.rotation() != upright) tr.SetRotation(upright);
    if (tr.localScale() != scale3) tr.SetLocalScale(scale3);
    if (tr.position() != centre) tr.SetPosition(centre);
    const glm::vec2 half(0.5f);
    if (rt->anchorMin() != half || rt->anchorMax() != half) rt->SetAnchors(half, half);
    if (rt->pivot() != half) rt->SetPivot(half);
    rt->SetSizeDelta(screen / scale);
}

template <class Visit>
void Canvas::Walk(Node* n, UiDrawContext ctx, Visit& visit, bool root) {
    if (!n->activeInHierarchy()) return;
    if (!root && n->GetComponent<Canvas>()) return;
    n->ForEachComponentOf<AlphaGroup>([&ctx](const AlphaGroup* g) {
        if (!g->enabled()) return;
        if (g->ignoreParentGroups) {
            ctx.alpha = g->alpha;
            ctx.blocksRaycasts = g->blocksRaycasts;
            ctx.interactable = g->interactable;
        } else {
            ctx.alpha *= g->alpha;
            ctx.blocksRaycasts = ctx.blocksRaycasts && g->blocksRaycasts;
            ctx.interactable = ctx.interactable && g->interactable;
        }
    });
    for (auto& c : n->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) visit(*g, ctx);
    for (auto* mask : n->GetComponents<RectMask>()) {
        auto* rt = n->GetComponent<RectTransform>();
        if (!mask->enabled() || !rt) continue;
        Rect area = rt->worldRect();
        float pad = mask->padding * ctx.canvasScale;
        area.min -= glm::vec2(pad);
        area.size = glm::max(area.size + glm::vec2(2 * pad), glm::vec2(0));
        ctx.clip = ctx.clipped ? Rect::Intersect(ctx.clip, area) : area;
        ctx.clipped = true;
    }
    for (std::size_t i = 0; i < n->childCount(); ++i) Walk(n->GetChild(i), ctx, visit, false);
}

void Canvas::Fill(SpriteBatch& batch) {
    if (!node() || !isActiveAndEnabled()) return;
    Layout();
    UiDrawContext ctx;
    ctx.canvasScale = scaleFactor();
    auto visit = [&batch](Graphic& g, const UiDrawContext& c) { g.Fill(batch, c); };
    Walk(node(), ctx, visit, true);
}

void Canvas::Raycast(glm::vec2 point, std::vector<UiRaycastHit>& hits) {
    if (!node() || !isActiveAndEnabled()) return;
    Layout();
    UiDrawContext ctx;
    ctx.canvasScale = scaleFactor();
    int depth = 0;
    std::vector<UiRaycastHit> found;
    auto visit = [&](Graphic& g, const UiDrawContext& c) {
        // Counted before the tests, so depth is the place in drawing order among all visited
        // graphics.
        ++depth;
        if (!g.raycastTarget || !c.blocksRaycasts) return;
        if (c.clipped && !c.clip.Contains(point)) return;
        if (g.RaycastHit(point)) found.push_back({&g, g.node(), sortOrder, depth});
    };
    Walk(node(), ctx, visit, true);
    // Collected in drawing order, so reversing puts the topmost first. The separate list leaves
    // hits already in the caller's vector where they are.
    std::reverse(found.begin(), found.end());
    hits.insert(hits.end(), found.begin(), found.end());
}

}  // namespace engine
