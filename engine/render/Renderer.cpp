#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GL.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SunShadow.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

constexpr int kShadowMapSize = 1024;
constexpr float kShadowDepthBias = 0.0015f;

// Removes in constant time by moving the last item into the gap. Taking B (slot 1) from A, B, C, D
// leaves A, D, C, with D's slot now 1. List order is therefore not kept. An item whose slot does
// not point back at it is not in the list, and nothing happens.
template <class T>
void RemoveSwap(std::vector<T*>& list, T* item) {
    int slot = item->registrySlot;
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[slot] != item) return;
    list[slot] = list.back();
    list[slot]->registrySlot = slot;
    list.pop_back();
    // Must come last: an item that was itself the back entry has just had its slot written again.
    item->registrySlot = -1;
}

// The slot counts only if the list holds this very item there, so adding twice changes nothing and
// a stale slot number leads to a normal append.
template <class T>
void AddSlot(std::vector<T*>& list, T* item) {
    int slot = item->registrySlot;
    if (slot >= 0 && slot < static_cast<int>(list.size()) && list[slot] == item) return;
    item->registrySlot = static_cast<int>(list.size());
    list.push_back(item);
}

// Packs mode, density, start and end into one vector for the shaders, which have to agree on the
// mode numbers. Linear fog with the default settings gives (1, 0.01, 50, 400).
glm::vec4 FogParams(const RenderSettings& rs) {
    float mode = 0;
    switch (rs.fogMode) {
        case FogMode::Off:
            mode = 0;
            break;
        case FogMode::Linear:
            mode = 1;
            break;
        case FogMode::Exponential:
            mode = 2;
            break;
        case FogMode::ExponentialSquared:
            mode = 3;
            break;
    }
    return {mode, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance};
}

}  // namespace

// The list stays sorted by order. An entry with an empty function has been removed and waits for
// DrawOverlays to erase it. Ids start at 1, and the batch keeps its quads until the next frame's
// overlays are drawn.
struct Renderer::Overlays {
    struct Entry {
        OverlayId id;
        int order;
        Overlay fn;
    };
    std::vector<Entry> list;
    OverlayId next = 0;
    SpriteBatch batch;
};

// The vectors are cleared and refilled rather than remade, which saves allocations. sunShadow and
// device must persist, because the kept shadow map is reused across frames.
struct Renderer::Work {
    DrawList draw;
    SunShadow sunShadow;
    std::vector<ParticleVertex> particleVertices;
    std::vector<RenderDevice::ParticleRun> runs;
    std::vector<std::pair<float, ParticleSystem*>> systems;
    std::vector<Camera*> order;
    RenderDevice device;
};

struct Renderer::Frame {
    bool gpu = false;
    bool screenBound = false;
    glm::ivec2 screen{1};
    /// The last overlay quad that hides the whole screen (RenderDevice::CoveringQuad), or -1.
    int coveringQuad = -1;
    /// The overlay batch is drawn over the cameras' views in this frame.
    bool overlaysFollow = false;
};

Renderer::Renderer()
    : engine_(Engine::Current()),
      overlays_(std::make_unique<Overlays>()),
      work_(std::make_unique<Work>()) {
    // The hook captures this, so the destructor has to remove it before the object goes.
    if (engine_) hook_ = engine_->AddHook(FramePhase::Render, [this] { RenderFrame(); });
}

Renderer::~Renderer() {
    if (engine_) engine_->RemoveHook(hook_);
}

Renderer* Renderer::Instance() {
    Engine* e = Engine::Current();
    return e ? &e->Service<Renderer>() : nullptr;
}

bool Renderer::hasContext() const {
    return Window::Current() != nullptr && GL::available();
}

// ---------------------------------------------------------------- registry

std::uint64_t Renderer::Register(Camera* camera) {
    // A camera already listed is not added twice, yet it still receives a fresh serial.
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end())
        cameras_.push_back(camera);
    return ++nextCameraSerial_;
}

// Erasing keeps the order of the rest, which decides who draws first among cameras of equal depth.
void Renderer::Unregister(Camera* camera) {
    std::erase(cameras_, camera);
}

void Renderer::Register(MeshRenderer* r) {
    AddSlot(meshRenderers_, r);
}

void Renderer::Unregister(MeshRenderer* r) {
    RemoveSwap(meshRenderers_, r);
}

void Renderer::Register(Light* light) {
    if (std::find(lights_.begin(), lights_.end(), light) == lights_.end()) lights_.push_back(light);
}

// Keeps the order, unlike the swap removal used for meshes and particles: the front light is the
// fallback sun, and swapping could change it.
void Renderer::Unregister(Light* light) {
    std::erase(lights_, light);
}

void Renderer::Register(ParticleSystem* s) {
    AddSlot(particleSystems_, s);
}

void Renderer::Unregister(ParticleSystem* s) {
    RemoveSwap(particleSystems_, s);
}

Light* Renderer::sun() const {
    Light* chosen = RenderSettings::Instance().sun.get();
    if (chosen && chosen->isActiveAndEnabled()) return chosen;
    return lights_.empty() ? nullptr : lights_.front();
}

// ---------------------------------------------------------------- overlays

Renderer::OverlayId Renderer::AddOverlay(Overlay overlay, int order) {
    OverlayId id = ++overlays_->next;
    auto& list = overlays_->list;
    // The upper bound lies after entries of equal order: with orders 0, 0, 5, a new 0 goes in at
    // index 2.
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const Overlays::Entry& e) { return o < e.order; });
    list.insert(at, {id, order, std::move(overlay)});
    return id;
}

// Only empties the function, since an overlay may call this while DrawOverlays walks the list. An
// unknown id changes nothing.
void Renderer::RemoveOverlay(OverlayId id) {
    for (auto& e : overlays_->list)
        if (e.id == id) e.fn = nullptr;
}

const SpriteBatch& Renderer::overlayBatch() const {
    return overlays_->batch;
}

void Renderer::FillOverlays(glm::ivec2 screen, bool gpu) {
    SpriteBatch& batch = overlays_->batch;
    batch.Clear();
    // An overlay may add or remove overlays; each runs from a copy and removals apply after.
    auto& list = overlays_->list;
    const bool seen = gpu || fillOverlaysWithoutGpu;
    for (std::size_t i = 0; seen && i < list.size(); ++i) {
        if (!list[i].fn) continue;
        Overlay fn = list[i].fn;
        fn(batch, screen);
    }
    std::erase_if(list, [](const Overlays::Entry& e) { return !e.fn; });
    stats_.overlayQuads = static_cast<int>(batch.quadCount());
}

void Renderer::DrawOverlays(Frame& f) {
    const SpriteBatch& batch = overlays_->batch;
    if (!f.gpu || batch.quadCount() == 0) return;
    if (!f.screenBound) {
        work_->device.BindScreen(f.screen, QualitySettings::antiAliasing());
        work_->device.SetViewport({0, 0, f.screen.x, f.screen.y}, false);
        work_->device.Clear(true, {0, 0, 0, 1}, true);
        f.screenBound = true;
    }
    work_->device.DrawSprites(batch, f.screen, std::max(f.coveringQuad, 0));
}

// ---------------------------------------------------------------- frame

void Renderer::RenderFrame() {
    DrawFrame(presentEachFrame);
}

void Renderer::DrawFrame(bool present) {
    stats_ = FrameStats();
    ++frameSerial_;
    Window* window = Window::Current();
    Frame f;
    f.gpu = window && work_->device.Begin();
    f.screen = f.gpu ? window->drawableSize() : glm::ivec2(Screen::width(), Screen::height());

    // The overlays are filled first: a panel that hides the whole screen spares drawing what
    // is under it, the cameras' views included.
    FillOverlays(f.screen, f.gpu);
    if (f.gpu) f.coveringQuad = work_->device.CoveringQuad(overlays_->batch, f.screen);
    f.overlaysFollow = f.gpu;
    auto& order = work_->order;
    order = cameras_;
    std::stable_sort(order.begin(), order.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : order) {
        if (!f.gpu && !drawCamerasWithoutGpu) break;
        if (f.coveringQuad >= 0 && !cam->targetTexture) continue;
        DrawCamera(*cam, f);
        if (!cam->targetTexture) f.screenBound = true;
    }
    if (f.gpu && !f.screenBound) {
        // No camera looks at the screen: show black, not the last frame's leftovers.
        work_->device.BindScreen(f.screen, QualitySettings::antiAliasing());
        work_->device.SetViewport({0, 0, f.screen.x, f.screen.y}, false);
        work_->device.Clear(true, {0, 0, 0, 1}, true);
        f.screenBound = true;
    }
    DrawOverlays(f);
    stats_.drewToGpu = f.gpu;
    if (!f.gpu) return;
    work_->device.PresentScreen(f.screen);
    if (present) window->SwapBuffers();
}

void Renderer::RenderCamera(Camera& camera) {
    Window* window = Window::Current();
    Frame f;
    f.gpu = window && work_->device.Begin();
    f.screen = f.gpu ? window->drawableSize() : glm::ivec2(Screen::width(), Screen::height());
    // DrawCamera adds to stats_, so the counts are put back afterwards and stats() still describes
    // the last whole frame.
    FrameStats kept = stats_;
    DrawCamera(camera, f);
    if (f.gpu && !camera.targetTexture) work_->device.PresentScreen(f.screen);
    stats_ = kept;
}

void Renderer::DrawCamera(Camera& cam, Frame& f) {
    Work& w = *work_;
    RenderSettings& rs = RenderSettings::Instance();
    ++stats_.cameras;

    glm::ivec2 target = cam.targetSize();
    glm::ivec4 viewport(static_cast<int>(std::lround(cam.rect.x * target.x)),
                        static_cast<int>(std::lround(cam.rect.y * target.y)), cam.pixelWidth(),
                        cam.pixelHeight());
    const Transform& tr = cam.transform();
    glm::vec3 camPos = tr.position();

    RenderDevice::Globals g;
    g.view = cam.worldToCameraMatrix();
    g.projection = cam.projectionMatrix();
    g.viewProjection = g.projection * g.view;
    g.inverseViewProjection = glm::inverse(g.viewProjection);
    g.cameraPosition = camPos;
    g.ambient = glm::vec3(rs.ambientLight);
    g.fogColor = rs.fogColor;
    g.fogParams = FogParams(rs);
    g.targetSize = glm::vec2(viewport.z, viewport.w);
    double t = engine_ ? engine_->time().time : 0.0;
    g.time = glm::vec4(static_cast<float>(t)) * glm::vec4(1, 1.0f / 20.0f, 2, 3);
    g.skyTop = rs.skyTopColor;
    g.skyHorizon = rs.skyHorizonColor;
    g.skyGround = rs.skyGroundColor;
    float sunCos = rs.sunSize > 0 ? std::cos(glm::radians(std::min(rs.sunSize, 45.0f))) : 2.0f;
    g.skyParams = {rs.skyExponent, sunCos, 0, 0};
    Light* sun = this->sun();
    if (sun) {
        g.sunDirection = -sun->direction();
        g.sunColor = glm::vec3(sun->color) * sun->intensity;
    }

    if (sun && sun->shadows && QualitySettings::shadows() && cam.drawShadows) {
        SunShadow& shadow = w.sunShadow;
        SunShadow::Plan plan =
            shadow.Prepare(cam, sun->direction(), meshRenderers_, frameSerial_, kShadowMapSize,
                           QualitySettings::shadowDistance(), f.gpu ? GL::generation() : 0);
        stats_.shadowCasters +=
            shadow.restingCasters().visibleCount() + shadow.movingCasters().visibleCount();
        stats_.shadowPasses += (plan.redrawResting ? 1 : 0) + (plan.redrawMoving ? 1 : 0);
        const glm::mat4& lightVP = plan.lightViewProjection;
        bool ok = plan.anyCasters;
        if (f.gpu && ok && plan.redrawResting)
            ok = w.device.RenderShadowMap(shadow.restingCasters(), lightVP, kShadowMapSize);
        if (f.gpu && ok && plan.redrawMoving)
            ok = w.device.RenderMovingShadows(shadow.movingCasters(), lightVP);
        if (plan.anyCasters && !ok) shadow.Forget();
        if (f.gpu && ok) {
            // Clip space -1..1 to texture space 0..1.
            glm::mat4 bias = glm::translate(glm::mat4(1), glm::vec3(0.5f)) *
                             glm::scale(glm::mat4(1), glm::vec3(0.5f));
            g.shadows = true;
            g.shadowsWithMoving = plan.readMoving;
            g.shadowMatrix = bias * lightVP;
            g.shadowParams = {std::clamp(sun->shadowStrength, 0.0f, 1.0f), 0.75f / kShadowMapSize,
                              kShadowDepthBias, 0};
        }
    }

    w.draw.Build(meshRenderers_, Frustum(g.viewProjection), cam.cullingMask, camPos,
                 DrawList::Purpose::Colour);
    stats_.visibleRenderers += w.draw.visibleCount();
    stats_.culledRenderers += w.draw.culledCount();
    stats_.batches += static_cast<int>(w.draw.batches().size());
    stats_.instances += static_cast<int>(w.draw.instances().size());

    // Particles: systems from far to near so blended ones layer correctly.
    Frustum frustum(g.viewProjection);
    w.systems.clear();
    for (ParticleSystem* ps : particleSystems_) {
        if (ps->particleCount() == 0) continue;
        if (!(cam.cullingMask & (1u << (ps->node()->layer() & 31)))) continue;
        Bounds b = ps->bounds();
        if (!frustum.Intersects(b)) continue;
        w.systems.emplace_back(glm::length(b.center - camPos), ps);
    }
    std::stable_sort(w.systems.begin(), w.systems.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    w.particleVertices.clear();
    w.runs.clear();
    glm::vec3 right = tr.right(), up = tr.up();
    for (auto& [dist, ps] : w.systems) {
        std::size_t before = w.particleVertices.size();
        ps->BuildQuads(camPos, right, up, w.particleVertices);
        auto quads = static_cast<std::uint32_t>((w.particleVertices.size() - before) / 4);
        if (quads == 0) continue;
        const Texture2D* tex =
            ps->texture ? ps->texture.get() : ParticleSystem::DefaultTexture().get();
        if (!w.runs.empty() && w.runs.back().texture == tex && w.runs.back().blend == ps->blend) {
            w.runs.back().quadCount += quads;
        } else {
            w.runs.push_back({tex, ps->blend, static_cast<std::uint32_t>(before / 4), quads});
        }
        ++stats_.particleSystems;
        stats_.particles += static_cast<int>(quads);
    }

    if (!f.gpu) return;
    RenderDevice& d = w.device;
    if (cam.targetTexture) {
        if (!d.BindTarget(*cam.targetTexture)) return;
    } else {
        d.BindScreen(f.screen, QualitySettings::antiAliasing());
    }
    bool whole = viewport == glm::ivec4(0, 0, target.x, target.y);
    d.SetViewport(viewport, !whole);
    switch (cam.clearFlags) {
        case CameraClear::Sky:
            d.Clear(true, rs.skyHorizonColor, true);
            break;
        case CameraClear::SolidColor:
            d.Clear(true, cam.backgroundColor, true);
            break;
        case CameraClear::DepthOnly:
            d.Clear(false, {}, true);
            break;
        case CameraClear::Nothing:
            break;
    }
    // What the overlay will paint over opaquely need not be drawn beneath it.
    if (f.overlaysFollow && !cam.targetTexture && whole && overlays_->batch.quadCount() > 0)
        d.MaskUnderOpaqueSprites(overlays_->batch, f.screen, std::max(f.coveringQuad, 0));
    d.UploadInstances(w.draw);
    d.DrawBatches(w.draw, 0, w.draw.firstTransparent(), g);
    if (cam.clearFlags == CameraClear::Sky) d.DrawSky(g);
    d.DrawBatches(w.draw, w.draw.firstTransparent(), w.draw.batches().size(), g);
    d.DrawParticles(w.particleVertices, w.runs, g);
    d.SetViewport(viewport, false);
}

// ---------------------------------------------------------------- read-back

std::shared_ptr<Texture2D> Renderer::CaptureFrame() {
    if (!hasContext()) {
        Log::WarningOnce("render.capture.headless",
                         "Renderer: no picture to capture without a window");
        return nullptr;
    }
    // Draws without swapping, because the back buffer's contents are undefined after a swap and
    // could not be read reliably.
    DrawFrame(false);
    glm::ivec2 size = Window::Current()->drawableSize();
    // ReadScreen requires the image to have the drawable's exact size.
    auto image = std::make_shared<Texture2D>(size.x, size.y, "frame");
    if (!work_->device.ReadScreen(*image)) return nullptr;
    return image;
}

bool Renderer::CaptureScreenshot(const std::string& path) {
    auto image = CaptureFrame();
    // A null image ends here, before any file is written.
    return image && ImageFile::WritePng(*image, path);
}

}  // namespace engine
