#pragma once

namespace engine {

class Graphic;
class UiMesh;

/// A component beside a Graphic that changes its quads after they are built (a gradient
/// recolouring the vertices, a shadow…), in the graphic's local units, before the canvas takes
/// them to the screen.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(const Graphic& graphic, UiMesh& mesh) = 0;
};

}  // namespace engine
