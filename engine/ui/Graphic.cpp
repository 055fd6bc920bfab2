/*
 * Turns a graphic into screen-space quads for the sprite batch. Fill has the subclass build mesh_,
 * passes it through the node's enabled mesh modifiers in component order, then transforms and
 * tints the vertices in place and submits each part.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

std::shared_ptr<Texture2D> Graphic::mainTexture() const {
    return Texture2D::White();
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) node()->AddComponent<RectTransform>();
}

void Graphic::Fill(SpriteBatch& batch, const UiDrawContext& context) {
    glm::vec4 multiply = tint_ * glm::vec4(1, 1, 1, context.alpha);
    // Written as a negated comparison so that a NaN alpha is skipped too.
    if (!(multiply.a > 0) || !rectTransform()) return;
    if (context.clipped && context.clip.empty()) return;
    // The last fill left screen positions in mesh_, so it must be emptied before local ones are
    // built.
    mesh_.Clear();
    PopulateMesh(mesh_, context);
    for (auto& c : node()->components())
        if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get());
            modifier && c->isActiveAndEnabled())
            modifier->ModifyMesh(*this, mesh_);

    const glm::mat4& m = transform().localToWorldMatrix();
    ClipRect clip{context.clip.min.x, context.clip.min.y, context.clip.size.x, context.clip.size.y};
    for (auto& part : mesh_.parts()) {
        for (auto& v : part.vertices) {
            v.position = glm::vec2(m * glm::vec4(v.position, 0, 1));
            v.color *= multiply;
        }
        // Vertices come in fours, one group per quad; a part without a texture samples
        // mainTexture().
        batch.AddQuads(part.texture ? part.texture : mainTexture(), part.vertices.data(),
                       part.vertices.size() / 4, material, context.clipped ? &clip : nullptr);
    }
}

bool Graphic::RaycastHit(glm::vec2 screenPoint) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
