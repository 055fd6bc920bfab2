#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/render/Frustum.h"

namespace engine {

class RenderTexture;

enum class CameraClear {
    Sky,         ///< the procedural sky of RenderSettings
    SolidColor,  ///< backgroundColor
    DepthOnly,   ///< keep the colour of cameras drawn before (an overlay camera)
    Nothing,
};

/// A view of the scene, looking along its node's +Z with +Y up. Screen points are pixels of
/// its target with the origin at the bottom-left and z the distance in front of the camera
/// along its forward axis (metres; negative behind it). Viewport points are 0..1 across the
/// camera's rectangle, z likewise in metres.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< half the view height in metres, when orthographic
    CameraClear clearFlags = CameraClear::Sky;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Cameras draw in rising depth; equal depths keep the order they were enabled in.
    float depth = 0;
    /// Bit n draws nodes of layer n.
    unsigned cullingMask = 0xFFFFFFFFu;
    /// The part of the target drawn into: x, y, width, height in 0..1 from the bottom-left.
    glm::vec4 rect{0, 0, 1, 1};
    /// Drawn into this instead of the screen when set.
    std::shared_ptr<RenderTexture> targetTexture;
    /// Off: this camera's draws receive no sun shadow and it never prepares the sun's map (a
    /// capture of things that need none keeps the main view's map from being redrawn).
    bool drawShadows = true;

    /// The enabled camera tagged "MainCamera" that was enabled first, else the first enabled
    /// camera; null when there is none.
    static Camera* main();

    /// Size of the target (the render texture, else the screen) in pixels.
    glm::ivec2 targetSize() const;
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height of the camera's rectangle of its target.
    float aspect() const;

    /// World to view space: x right, y up, z forward (metres), the node's scale ignored.
    glm::mat4 worldToCameraMatrix() const;
    /// View space to GL clip space (depth −1..1).
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum(viewProjectionMatrix()); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    /// From the near plane through the screen point (pixels), direction of unit length.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

    /// Draws this camera into its target now, even while it is disabled or its node inactive
    /// (a capture camera that renders only when asked). Nothing happens without a GPU.
    void Render();

    void OnEnable() override;
    void OnDisable() override;

    /// Enable order, kept by the renderer to break depth ties.
    std::uint64_t enableSerial() const { return enableSerial_; }

private:
    std::uint64_t enableSerial_ = 0;
};

}  // namespace engine
