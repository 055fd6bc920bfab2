#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class RectTransform;
}

namespace vehicle {

/// An on-screen steering wheel: a finger on it turns it by going round its centre, and let go
/// it springs back to straight ahead. Its node's rectangle is the touch area; the wheel
/// graphic is a child that turns.
class SteeringWheelControl : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IInitializePotentialDragHandler,
                             public engine::IDragHandler {
public:
    /// Degrees either way at full lock.
    float maxAngle = 120.0f;
    /// Degrees per second (real time) it turns back once let go.
    float returnSpeed = 600.0f;
    /// Near the centre the finger's angle jumps about; inside this share of the radius moves
    /// are ignored.
    float deadRadius = 0.15f;
    /// The graphic that turns; null turns nothing.
    engine::Ref<engine::RectTransform> wheel;

    /// Degrees, positive clockwise (to the right).
    float angle() const { return angle_; }
    /// -1 (full left) .. 1 (full right).
    float steer() const;
    bool held() const { return finger_ >= 0; }
    /// Springs back by `seconds` of real time when not held, drops a finger the event system
    /// no longer has pressed, and turns the graphic. The driving controls call it every frame.
    void Tick(float seconds);
    /// Lets go and stands straight at once.
    void Reset();

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    void OnInitializePotentialDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;

    void OnDisable() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    /// The finger's angle round the centre (radians, anticlockwise), or false in the dead
    /// middle.
    bool FingerAngle(glm::vec2 screenPoint, float& radians) const;
    void Show();

    int finger_ = -1;
    float angle_ = 0;
    float lastFinger_ = 0;
    bool haveLast_ = false;
};

}  // namespace vehicle
