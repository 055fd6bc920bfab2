#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class Graphic;
class RectTransform;
}  // namespace engine

namespace vehicle {

/// A touch control that counts as held while a finger is on it: the steering buttons, the
/// pedals and the handbrake. It keeps each finger by its id, so several controls are held at
/// once, and a pressed finger that slides onto it takes it (and lets go sliding off), the way
/// a thumb rocks from one steering button to the other.
class HoldButton : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler {
public:
    /// Darkened while held; null: the Graphic on this node.
    engine::Ref<engine::Graphic> targetGraphic;
    glm::vec4 pressedTint{0.62f, 0.62f, 0.62f, 1.0f};
    /// A child (an icon) shrunk to pressedScale while held. The touch area itself keeps its
    /// size, so a finger near the edge does not slip off it by pressing.
    engine::Ref<engine::RectTransform> visual;
    float pressedScale = 0.88f;

    bool held() const { return !fingers_.empty(); }
    const std::vector<int>& fingers() const { return fingers_; }
    /// Lets go of every finger at once.
    void Release();
    /// Drops fingers the event system no longer has pressed (lifted elsewhere or lost) and
    /// shows the state. The driving controls call it every frame.
    void Refresh();

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    void OnPointerEnter(engine::PointerEventData& event) override;
    void OnPointerExit(engine::PointerEventData& event) override;

    void Awake() override;
    void OnDisable() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void Add(int finger);
    void Remove(int finger);
    void Show();

    std::vector<int> fingers_;
    bool shownHeld_ = false;
};

}  // namespace vehicle
