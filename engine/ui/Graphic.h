#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Material;
class RectTransform;
class SpriteBatch;
class Texture2D;

/// Base of everything a canvas draws (Image, Text). Needs a RectTransform on its node and
/// adds one when it wakes without it.
class Graphic : public Component {
public:
    /// RGBA, multiplied into every vertex.
    glm::vec4 color{1};
    /// Takes part in pointer raycasts: a transparent graphic with this set still catches
    /// touches (a blocker).
    bool raycastTarget = true;
    /// Passed through to the sprite batch; null draws with the default UI material.
    std::shared_ptr<Material> material;

    void SetAlpha(float alpha) { color.a = alpha; }
    /// A second colour multiplied in while drawing: a Selectable's state tint; white otherwise.
    glm::vec4 tintColor() const { return tint_; }
    void SetTintColor(glm::vec4 tint) { tint_ = tint; }

    RectTransform* rectTransform() const;
    /// The texture the quads sample when they do not name their own.
    virtual std::shared_ptr<Texture2D> mainTexture() const;
    /// Builds the quads in local units; vertex colours already include `color`.
    virtual void PopulateMesh(UiMesh& mesh, const UiDrawContext& context) = 0;
    /// Builds the quads, lets the node's mesh modifiers change them, takes them to screen
    /// pixels with the context's alpha and clip and appends them to `batch`.
    void Fill(SpriteBatch& batch, const UiDrawContext& context);
    /// Whether a pointer at `screenPoint` lands on this graphic: inside its rectangle.
    virtual bool RaycastHit(glm::vec2 screenPoint) const;

    void Awake() override;

private:
    glm::vec4 tint_{1};
    UiMesh mesh_;  // kept between fills to reuse its storage
};

}  // namespace engine
