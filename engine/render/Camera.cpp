#include "engine/render/Camera.h"

#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Node.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace engine {

Camera* Camera::main() {
    Renderer* r = Renderer::Instance();
    if (!r) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : r->cameras()) {
        if (c->node() && c->node()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

glm::ivec2 Camera::targetSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    return {Screen::width(), Screen::height()};
}

int Camera::pixelWidth() const {
    return std::max(1, static_cast<int>(std::lround(targetSize().x * rect.z)));
}

int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(targetSize().y * rect.w)));
}

// Uses the unrounded size, so it can differ slightly from pixelWidth / pixelHeight. Zero height
// gives 1 instead of a division by zero.
float Camera::aspect() const {
    glm::vec2 size = glm::vec2(targetSize()) * glm::vec2(rect.z, rect.w);
    return size.y > 0 ? size.x / size.y : 1.0f;
}

// The conjugate is the inverse only for a unit quaternion. Scale is left out, so it cannot distort
// the view.
glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return glm::mat4_cast(glm::conjugate(t.rotation())) *
           glm::translate(glm::mat4(1), -t.position());
}

glm::mat4 Camera::projectionMatrix() const {
    // Keeps near above zero and far beyond near, as the projection divides by their difference:
    // near 0.3 with far 0.1 uses 0.3003.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n * 1.001f);
    float a = aspect();
    if (orthographic) {
        float h = orthographicSize;
        return glm::orthoLH_NO(-h * a, h * a, -h, h, n, f);
    }
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), a, n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // On the camera's plane the point has no screen position; keep the maths finite.
    float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    // Behind a perspective camera w is negative and x and y come out mirrored, so callers should
    // check z > 0.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    glm::vec2 size(targetSize());
    return {(rect.x + v.x * rect.z) * size.x, (rect.y + v.y * rect.w) * size.y, v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    glm::vec2 size(targetSize());
    float w = rect.z * size.x, h = rect.w * size.y;
    return {w > 0 ? (s.x - rect.x * size.x) / w : 0.0f, h > 0 ? (s.y - rect.y * size.y) / h : 0.0f,
            s.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Must clamp the field of view exactly as projectionMatrix does, or round trips drift. At 60
// degrees and z = 10, the top edge lies 5.77 above the centre.
glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const {
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    glm::vec3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
    } else {
        float t = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
        view = {nx * v.z * t * aspect(), ny * v.z * t, v.z};
    }
    const Transform& tr = transform();
    return tr.position() + tr.rotation() * view;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& v) const {
    Ray r;
    r.origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) {
        r.direction = transform().forward();
    } else {
        // Depth 1 instead of the near plane keeps the direction from being zero when nearClipPlane
        // is 0.
        glm::vec3 d = ViewportToWorldPoint({v.x, v.y, 1.0f}) - transform().position();
        r.direction = glm::normalize(d);
    }
    return r;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    glm::vec3 v = ScreenToViewportPoint({screen, 0});
    return ViewportPointToRay({v.x, v.y});
}

void Camera::Render() {
    if (Renderer* r = Renderer::Instance()) r->RenderCamera(*this);
}

void Camera::OnEnable() {
    if (Renderer* r = Renderer::Instance()) enableSerial_ = r->Register(this);
}

void Camera::OnDisable() {
    if (Renderer* r = Renderer::Instance()) r->Unregister(this);
}

}  // namespace engine
