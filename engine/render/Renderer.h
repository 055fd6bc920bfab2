#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SpriteBatch;
class Texture2D;

/// Counts of the last frame, for tests, benchmarks and the developer overlay.
struct FrameStats {
    int cameras = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int batches = 0;    ///< mesh draw calls (one per instanced batch), shadow passes excluded
    int instances = 0;  ///< meshes drawn by those calls
    int shadowCasters = 0;
    /// Depth passes into the sun's maps; 0 when the kept map served and nothing moved.
    int shadowPasses = 0;
    int particleSystems = 0;
    int particles = 0;
    int overlayQuads = 0;
    bool drewToGpu = false;  ///< false in headless frames
};

/// The renderer of one engine: `Renderer::Instance()` (made on first use and hooked into the
/// frame's Render phase). Each frame it draws every enabled camera in rising depth (culled,
/// sorted, instanced), then fills and draws the 2D overlays, and shows the picture in
/// Window::Current(). Without a window (headless) it does the same work on the CPU, as far as
/// the flags below ask, and calls no GL at all.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The current engine's renderer; null without an engine.
    static Renderer* Instance();
    /// A window with a live GL context is there to draw into.
    bool hasContext() const;

    using OverlayId = std::uint64_t;
    /// Fills the batch for this frame; the size is the screen's, in pixels.
    using Overlay = std::function<void(SpriteBatch& batch, glm::ivec2 screenSize)>;
    /// Overlays draw in rising `order`, then in the order they were added.
    OverlayId AddOverlay(Overlay overlay, int order = 0);
    void RemoveOverlay(OverlayId id);

    /// The whole frame; the Render hook calls it.
    void RenderFrame();
    /// Draws one camera into its target now (Camera::Render).
    void RenderCamera(Camera& camera);
    /// Draws the current scene once more and writes it as a PNG; false (logged) headless or
    /// when the file cannot be written.
    bool CaptureScreenshot(const std::string& path);
    /// The current scene drawn once more and read back; null headless.
    std::shared_ptr<Texture2D> CaptureFrame();
    /// Swap the window's buffers at the end of RenderFrame (tests reading pixels turn it off).
    bool presentEachFrame = true;
    /// With no GPU, still cull and sort what each camera would draw (the render path's tests
    /// and benchmarks measure it). A run that only simulates, like the game's headless mode,
    /// turns it off: nobody sees that work.
    bool drawCamerasWithoutGpu = true;
    /// With no GPU, still fill the overlays' batch (tests and benchmarks read it). A run that
    /// only simulates turns it off, so no overlay runs; whatever answers input must then lay
    /// itself out when asked (the UI's raycasts do).
    bool fillOverlaysWithoutGpu = true;

    const FrameStats& stats() const { return stats_; }
    /// The overlays' quads of the last frame.
    const SpriteBatch& overlayBatch() const;

    // ---- registration, used by the components ----
    std::uint64_t Register(Camera* camera);
    void Unregister(Camera* camera);
    void Register(MeshRenderer* renderer);
    void Unregister(MeshRenderer* renderer);
    void Register(Light* light);
    void Unregister(Light* light);
    void Register(ParticleSystem* system);
    void Unregister(ParticleSystem* system);
    /// Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
    /// RenderSettings::sun when set and enabled, else the first enabled light.
    Light* sun() const;

private:
    struct Frame;
    void DrawFrame(bool present);
    void DrawCamera(Camera& camera, Frame& frame);
    void FillOverlays(glm::ivec2 screen, bool gpu);
    void DrawOverlays(Frame& frame);

    Engine* engine_;
    Engine::HookId hook_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particleSystems_;
    std::uint64_t nextCameraSerial_ = 0;
    std::uint64_t frameSerial_ = 1;  // rises with every frame drawn

    struct Overlays;
    std::unique_ptr<Overlays> overlays_;
    struct Work;
    std::unique_ptr<Work> work_;
    FrameStats stats_;
};

}  // namespace engine
