#include "game/garage/customization/SVChannelPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace game {
namespace {

glm::vec4 Lerp(glm::vec4 a, glm::vec4 b, float s) {
    return a + (b - a) * s;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void SVChannelPicker::Initalize() {
    if (areaRect) halfSize = areaRect->rect().size * 0.5f;
    image = GetComponent<engine::Image>();
}

void SVChannelPicker::SetNormalizedValue(glm::vec2 value) {
    pointerNormalizedPosition = value;
    const glm::vec2 h = halfSize;
    if (pointerRect)
        pointerRect->SetAnchoredPosition(
            {Clamp01(value.x) * 2 * h.x - h.x, Clamp01(value.y) * 2 * h.y - h.y});
    if (OnValueChanged) OnValueChanged();
}

void SVChannelPicker::Evaluate(glm::vec2 screenPosition) {
    if (!areaRect) return;
    glm::vec2 local;
    if (!areaRect->ScreenPointToLocalPoint(screenPosition, local)) return;
    const glm::vec2 h = halfSize;
    const glm::vec2 p{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y)};
    if (pointerRect) pointerRect->SetAnchoredPosition(p);
    pointerNormalizedPosition = {h.x == 0 ? 0 : Clamp01((h.x + p.x) / (2 * h.x)),
                                 h.y == 0 ? 0 : Clamp01((h.y + p.y) / (2 * h.y))};
    if (OnValueChanged) OnValueChanged();
}

void SVChannelPicker::UpdateColor(glm::vec4 colour, bool dirty) {
    m_bottomLeftColor = colour;
    // The canvas builds every graphic's quads each frame it draws, so the next frame shows the
    // new corner; the count is what a test or a profiler can see of it.
    if (dirty) ++redrawRequests;
}

glm::vec4 SVChannelPicker::Bilerp(glm::vec4 a1, glm::vec4 a2, glm::vec4 b1, glm::vec4 b2,
                                  glm::vec2 t) {
    return Lerp(Lerp(b2, b1, t.x), Lerp(a2, a1, t.x), t.y);
}

float SVChannelPicker::MultiplyChannel(float channel, float factor) {
    // Vertex colours are bytes on the way to the screen: the product is taken to the nearest
    // byte, halves to the even one.
    const float byte = std::nearbyint(Clamp01(channel * factor) * 255.0f);
    return byte / 255.0f;
}

void SVChannelPicker::ModifyMesh(const engine::Graphic&, engine::UiMesh& mesh) {
    for (auto& part : mesh.parts()) {
        for (auto& vertex : part.vertices) {
            const glm::vec4 c = Bilerp(m_bottomLeftColor, m_bottomRightColor, m_topLeftColor,
                                       m_topRightColor, vertex.uv);
            for (int i = 0; i < 4; ++i) vertex.color[i] = MultiplyChannel(vertex.color[i], c[i]);
        }
    }
}

void SVChannelPicker::OnPointerDown(engine::PointerEventData& event) {
    Evaluate(event.position);
}

void SVChannelPicker::OnInitializePotentialDrag(engine::PointerEventData& event) {
    event.useDragThreshold = false;
}

void SVChannelPicker::OnDrag(engine::PointerEventData& event) {
    Evaluate(event.position);
}

void SVChannelPicker::DeclareRefs(engine::RefList& refs) {
    refs(areaRect, pointerRect, image);
}

}  // namespace game
