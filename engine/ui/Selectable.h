#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Graphic;

/// Tints of a Selectable's target graphic by state.
struct ColorBlock {
    glm::vec4 normalColor{1, 1, 1, 1};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Multiplies the state colours (values above 1 brighten).
    float colorMultiplier = 1;
    /// Seconds of real time a change of tint takes.
    float fadeDuration = 0.1f;
};

/// Base of the pointer-driven controls: tracks whether the pointer is over it and pressing
/// it, and tints its target graphic for the state. It is interactable when its own flag and
/// every alpha group above allow; a control that is not still catches raycasts, so a touch on
/// it reaches nothing underneath.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    /// Null: the Graphic on the same node, found when the component wakes.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool IsInteractable() const;
    State currentState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerEnter(PointerEventData& event) override;
    void OnPointerExit(PointerEventData& event) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void DeclareRefs(RefList& refs) override;

private:
    glm::vec4 StateColor(State state) const;
    void StartTint(bool instant);

    bool pointerInside_ = false;
    bool pointerDown_ = false;
    State shownState_ = State::Normal;
    glm::vec4 tintFrom_{1}, tintTo_{1};
    float tintElapsed_ = 0;
};

}  // namespace engine
