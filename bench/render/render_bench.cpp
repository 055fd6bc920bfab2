// Frame cost of a level-sized scene: 2 000 static track pieces of three kinds, 500 particles
// and a 200-quad overlay; once headless (CPU work only), once drawn by GL at 1280×720, and once
// drawn with a car driving through it and the camera following, as in a race.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

void BuildScene() {
    Node* camNode = Node::Create("Camera");
    camNode->transform().SetPosition({0, 12, -20});
    camNode->transform().SetRotation(math::Euler(15, 0, 0));
    camNode->SetTag("MainCamera");
    camNode->AddComponent<Camera>()->farClipPlane = 600;
    Node* sunNode = Node::Create("Sun");
    sunNode->transform().SetRotation(math::Euler(50, -30, 0));
    sunNode->AddComponent<Light>();
    RenderSettings& rs = RenderSettings::Instance();
    rs.fogMode = FogMode::Linear;
    rs.fogStartDistance = 60;
    rs.fogEndDistance = 400;

    std::shared_ptr<Mesh> meshes[] = {MeshBuilder::Box({4, 1, 4}), MeshBuilder::Ramp({4, 2, 6}),
                                      MeshBuilder::Cylinder(1, 3, 16)};
    std::shared_ptr<Material> materials[] = {std::make_shared<Material>("Lit"),
                                             std::make_shared<Material>("Lit")};
    materials[1]->SetColor({0.9f, 0.4f, 0.2f, 1});
    // A 40 × 50 grid ahead of the camera, most of it in view: the worst case of a level.
    for (int i = 0; i < 2000; ++i) {
        Node* n = Node::Create("piece");
        n->transform().SetPosition({(i % 40 - 20) * 6.0f, 0, (i / 40) * 6.0f});
        n->transform().SetRotation(math::Euler(0, static_cast<float>(i * 37 % 360), 0));
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = meshes[i % 3];
        r->SetSharedMaterial(materials[(i / 3) % 2]);
        if (i % 7 == 0) {
            MaterialPropertyBlock b;
            b.SetColor("_Color", {0.2f, 0.5f, 0.9f, 1});
            r->SetPropertyBlock(b);
        }
    }
    // Five effects of 100 particles each, kept full.
    for (int k = 0; k < 5; ++k) {
        Node* n = Node::Create("fx");
        n->transform().SetPosition({(k - 2) * 8.0f, 1, 20});
        n->transform().SetRotation(math::Euler(-90, 0, 0));
        n->AddComponentWith<ParticleSystem>([k](ParticleSystem& p) {
            if (k % 2)
                ParticlePresets::Smoke(p);
            else
                ParticlePresets::Fire(p);
            p.maxParticles = 100;
            p.rateOverTime = 400;
            p.startLifetime = {2, 3};
        });
    }
    // 200 UI elements, as a busy screen has: panels with icons and labels.
    Node* canvasNode = Node::Create("Canvas");
    auto* canvas = canvasNode->AddComponentWith<Canvas>([](Canvas& c) {
        c.referenceResolution = {1280, 720};
    });
    canvas->SetScreenSize({1280, 720});
    for (int i = 0; i < 200; ++i) {
        Node* n = Node::Create("element", canvasNode);
        auto* rt = n->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta({56, 24});
        rt->SetAnchoredPosition({40.0f + (i % 20) * 62.0f, 40.0f + (i / 20) * 30.0f});
        if (i % 4 == 3) {
            auto* t = n->AddComponent<Text>();
            t->text = "Level " + std::to_string(i);
            t->fontSize = 16;
        } else {
            auto* img = n->AddComponent<Image>();
            img->sprite = i % 2 ? UiSprites::RoundedRect(8) : UiSprites::Icon("coin", 64);
            if (i % 2) img->type = Image::Type::Sliced;
        }
    }
    UiSystem::Instance()->SetScreenSize({1280, 720});
    Renderer::Instance()->AddOverlay(
        [](SpriteBatch& batch, glm::ivec2) { UiSystem::Instance()->Fill(batch); });
}

void Report(benchmark::State& state, double shadowPasses) {
    const FrameStats& s = Renderer::Instance()->stats();
    state.counters["shadow_passes"] =
        shadowPasses /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["instances"] = s.instances;
    state.counters["batches"] = s.batches;
    state.counters["particles"] = s.particles;
    state.counters["quads"] = s.overlayQuads;
    state.counters["casters"] = s.shadowCasters;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HeadlessFrame(benchmark::State& state) {
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    Screen::SetSize(1280, 720);
    Engine engine;
    BuildScene();
    for (int i = 0; i < 120; ++i) engine.Step(kFrame);
    double passes = 0;
    for (auto _ : state) {
        engine.Step(kFrame);
        passes += Renderer::Instance()->stats().shadowPasses;
    }
    Report(state, passes);
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// A car going round a 15 m circle at 20 m/s through the course, the camera behind it: the
// car's shadow is drawn every frame and the course's whenever the light's box moves on.
void DriveCar(Node* car, Node* camera, double time) {
    constexpr float kRadius = 15.0f, kSpeed = 20.0f;
    // Speed over radius gives 20 / 15 = 1.33 rad/s, so a lap takes about 4.7 s, or 283 frames.
    float angle = static_cast<float>(time) * kSpeed / kRadius;
    glm::vec3 centre(0, 0, 40);
    glm::vec3 at = centre + kRadius * glm::vec3(std::sin(angle), 0, std::cos(angle));
    // The unit tangent of the circle, the derivative of the position by angle. At time 0 the car
    // is at (0, 0, 55) heading along +x, and the camera sits 9 m behind it at (-9, 4, 55).
    glm::vec3 heading(std::cos(angle), 0, -std::sin(angle));
    car->transform().SetPosition(at + glm::vec3(0, 1.2f, 0));
    // The target is raised by the same 1.2 m as the car, which keeps the car level.
    car->transform().LookAt(at + heading + glm::vec3(0, 1.2f, 0));
    camera->transform().SetPosition(at - 9.0f * heading + glm::vec3(0, 4, 0));
    camera->transform().LookAt(at + glm::vec3(0, 1, 0));
}

void RenderFrames(benchmark::State& state, bool withCar) {
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Engine engine;
    WindowSettings settings;
    settings.vsync = false;
    auto window = Window::Create(settings);
    if (!window) {
        state.SkipWithError("no GL ES 3 context");
        return;
    }
    BuildScene();
    Node* car = nullptr;
    Node* camera = Camera::main()->node();
    if (withCar) {
        car = Node::Create("car");
        auto* r = car->AddComponent<MeshRenderer>();
        r->mesh = MeshBuilder::Box({2, 1.4f, 4.2f});
        r->SetSharedMaterial(std::make_shared<Material>("Lit"));
    }
    double time = 0, passes = 0;
    auto step = [&] {
        if (car) DriveCar(car, camera, time += kFrame);
        engine.Step(kFrame);  // the renderer swaps, which waits for the frame
    };
    for (int i = 0; i < 60; ++i) step();
    for (auto _ : state) {
        step();
        passes += Renderer::Instance()->stats().shadowPasses;
    }
    Report(state, passes);
    engine.scenes().UnloadAll();
}

void BM_RenderedFrame(benchmark::State& state) {
    RenderFrames(state, false);
}
// Wall time is used because waiting for the frame to be drawn may use little CPU time and would
// otherwise go uncounted.
BENCHMARK(BM_RenderedFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderedFrameWithCar(benchmark::State& state) {
    RenderFrames(state, true);
}
BENCHMARK(BM_RenderedFrameWithCar)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
