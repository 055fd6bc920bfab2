#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

class Graphic;
class Node;
class RectTransform;
class SpriteBatch;

/// A graphic under a pointer, as a raycast finds it.
struct UiRaycastHit {
    Graphic* graphic = nullptr;
    Node* node = nullptr;
    int sortOrder = 0;  ///< of its canvas
    int depth = 0;      ///< drawing order within its canvas: higher is drawn later, on top
};

/// The root of a UI tree drawn over the screen. It fits its rectangle to the screen, scaled so
/// that the reference resolution keeps its width (match 0), its height (match 1) or a blend:
/// scale = exp(lerp(ln(w / refW), ln(h / refH), match)). Under it, world units are screen
/// pixels (origin bottom-left, y up) and local units are canvas units. It draws its tree in
/// order, parents before children, and answers raycasts against the same tree.
///
/// It places its own node on the screen, so it belongs on a root node (or under unscaled,
/// unrotated ones). A canvas nested in another canvas's tree is left to itself: the outer one
/// skips it.
class Canvas : public Component {
public:
    /// Canvas units the layout is designed for.
    glm::vec2 referenceResolution{1080, 1920};
    /// 0 keeps the reference width, 1 the reference height.
    float matchWidthOrHeight = 0;
    /// Canvases with a higher order draw later, on top, and get touches first.
    int sortOrder = 0;

    /// The screen in pixels; until one is set, the reference resolution (scale 1).
    void SetScreenSize(glm::vec2 pixels);
    glm::vec2 screenSize() const;
    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    RectTransform* rectTransform() const;

    /// Places the canvas on the screen and its tree in it. Fill and Raycast call it; call it
    /// after changing the fields above when rectangles are read before the next frame.
    void Layout();
    /// Places only the canvas itself on the screen (Layout without its tree): enough before
    /// reading one element's rectangle, whose chain of parents is placed on the way.
    void PlaceRoot();
    /// Appends the tree's quads to `batch`, in drawing order.
    void Fill(SpriteBatch& batch);
    /// Appends the raycast targets under `screenPoint`, topmost first.
    void Raycast(glm::vec2 screenPoint, std::vector<UiRaycastHit>& hits);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class Visit>
    void Walk(Node* node, UiDrawContext context, Visit& visit, bool root);

    glm::vec2 screenSize_{0};
};

}  // namespace engine
