#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

UiSystem* UiSystem::Instance() {
    Engine* e = Engine::Current();
    return e ? &e->Service<UiSystem>() : nullptr;
}

void UiSystem::Register(Canvas* canvas) {
    for (auto& c : canvases_)
        if (c.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
    // Also sweeps out references whose canvas is gone.
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (auto& c : canvases_)
        if (Canvas* p = c.get(); p && p->isActiveAndEnabled()) out.push_back(p);
    // Sorted anew on each call, so a changed sortOrder counts from the next call. The stable sort
    // keeps ties in registration order.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
    screenSize_ = pixels;
    // Tells a size that was set from the initial zero.
    hasScreenSize_ = true;
    for (Canvas* c : canvases())
        if (c->screenSize() != pixels) c->SetScreenSize(pixels);
}

void UiSystem::Fill(SpriteBatch& batch) {
    for (Canvas* c : canvases()) c->Fill(batch);
}

std::vector<UiRaycastHit> UiSystem::RaycastAll(glm::vec2 point) {
    std::vector<UiRaycastHit> hits;
    auto list = canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Raycast(point, hits);
    return hits;
}

}  // namespace engine
