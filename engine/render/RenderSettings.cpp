#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

namespace engine {

RenderSettings& RenderSettings::Instance() {
    if (Engine* e = Engine::Current()) return e->Service<RenderSettings>();
    static RenderSettings fallback;
    return fallback;
}

}  // namespace engine
