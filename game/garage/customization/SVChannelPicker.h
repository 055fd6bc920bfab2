#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

/// The colour picker's saturation/value field: a pointer in `areaRect` whose x from the left
/// edge is the saturation and y from the bottom edge the value. It also shades the image on its
/// own node: the image's vertex colours are multiplied by a bilinear blend of the four corner
/// colours, one of which the picker keeps at the pure hue.
class SVChannelPicker : public engine::Component,
                        public engine::IMeshModifier,
                        public engine::IPointerDownHandler,
                        public engine::IInitializePotentialDragHandler,
                        public engine::IDragHandler {
public:
    // The names do not follow the image's corners: texture (0, 0) takes m_topRightColor,
    // (1, 0) m_topLeftColor, (0, 1) m_bottomRightColor and (1, 1) m_bottomLeftColor.
    glm::vec4 m_topLeftColor{1};
    glm::vec4 m_topRightColor{1};
    glm::vec4 m_bottomRightColor{1};
    glm::vec4 m_bottomLeftColor{1};
    engine::Ref<engine::RectTransform> areaRect;
    engine::Ref<engine::RectTransform> pointerRect;
    glm::vec2 halfSize{0};
    /// x: saturation, y: value (a set keeps them unclamped).
    glm::vec2 pointerNormalizedPosition{0};
    /// The image this shades; found on the node by Initalize.
    engine::Ref<engine::Image> image;
    std::function<void()> OnValueChanged;
    /// How many redraws were asked for (a hue change asks for one).
    int redrawRequests = 0;

    glm::vec2 normalizedValue() const { return pointerNormalizedPosition; }
    void SetNormalizedValue(glm::vec2 value);
    /// The hue corner takes `colour`; `dirty` asks for the image to be drawn again.
    void UpdateColor(glm::vec4 colour, bool dirty);
    void Initalize();
    void Evaluate(glm::vec2 screenPosition);
    /// lerp(lerp(b2, b1, t.x), lerp(a2, a1, t.x), t.y), channel by channel.
    static glm::vec4 Bilerp(glm::vec4 a1, glm::vec4 a2, glm::vec4 b1, glm::vec4 b2, glm::vec2 t);
    /// One 8-bit channel multiplied by `factor`, rounded half to even as a byte.
    static float MultiplyChannel(float channel, float factor);

    void ModifyMesh(const engine::Graphic& graphic, engine::UiMesh& mesh) override;
    void OnPointerDown(engine::PointerEventData& event) override;
    void OnInitializePotentialDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
    void DeclareRefs(engine::RefList& refs) override;
};

}  // namespace game
