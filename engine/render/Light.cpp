#include "engine/render/Light.h"

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

glm::vec3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    if (Renderer* r = Renderer::Instance()) r->Register(this);
}

void Light::OnDisable() {
    if (Renderer* r = Renderer::Instance()) r->Unregister(this);
}

}  // namespace engine
