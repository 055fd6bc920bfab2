#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class RectTransform;
}

namespace vehicle {

/// A virtual stick: a finger anywhere on its base pulls the knob towards itself, as far as the
/// base's rim; let go, the knob snaps back to the middle.
class JoystickControl : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IInitializePotentialDragHandler,
                        public engine::IDragHandler {
public:
    /// Share of the radius round the middle that reads as zero.
    float deadZone = 0.12f;
    /// The knob graphic, moved with the finger; a child of this node.
    engine::Ref<engine::RectTransform> knob;

    /// Where the knob is, in the unit circle (x right, y up), before the dead zone.
    glm::vec2 offset() const { return offset_; }
    /// The stick's reading: the offset with the dead zone taken out, still in the unit circle.
    glm::vec2 value() const;
    bool held() const { return finger_ >= 0; }
    /// Drops a finger the event system no longer has pressed; the driving controls call it
    /// every frame.
    void Tick();
    void Reset();

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    void OnInitializePotentialDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;

    void OnDisable() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Follow(glm::vec2 screenPoint);
    void Show();

    int finger_ = -1;
    glm::vec2 offset_{0};
};

}  // namespace vehicle
