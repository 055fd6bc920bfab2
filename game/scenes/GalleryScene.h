#pragma once

namespace engine {
class Scene;
}

namespace game {

/// A developer's scene that shows every kind of widget, the icons, Chinese and Latin text, an
/// animated panel, a music slider and a small lit 3D scene with shadows and fire.
void BuildGallery(engine::Scene& scene);

}  // namespace game
