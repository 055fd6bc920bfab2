#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

class SpriteBatch;

/// The canvases of one engine, in drawing order. The app gives it the screen size and hands
/// its Fill to the renderer's overlay; the event system raycasts through it.
class UiSystem {
public:
    /// The current engine's UI; null without an engine.
    static UiSystem* Instance();

    /// Called by canvases as they are enabled and disabled.
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    /// Enabled canvases by sort order, ties in the order they were enabled.
    std::vector<Canvas*> canvases() const;

    /// Screen pixels, passed on to every canvas now and to those enabled later.
    void SetScreenSize(glm::vec2 pixels);
    glm::vec2 screenSize() const { return screenSize_; }
    bool hasScreenSize() const { return hasScreenSize_; }

    /// Every canvas's quads, bottom canvas first.
    void Fill(SpriteBatch& batch);
    /// The raycast targets under `screenPoint` across canvases, topmost first.
    std::vector<UiRaycastHit> RaycastAll(glm::vec2 screenPoint);

private:
    std::vector<Ref<Canvas>> canvases_;
    glm::vec2 screenSize_{0};
    bool hasScreenSize_ = false;
};

}  // namespace engine
