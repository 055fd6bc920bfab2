#include "game/scenes/TestDriveScene.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMeshGenerator.h"
#include "engine/spline/TrackMaterials.h"
#include "engine/spline/TrackPath.h"
#include "engine/spline/TrackSamples.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/cameras/ChaseCameraController.h"
#include "game/cameras/ChaseCameraRig.h"
#include "game/level/CourseBuilder.h"
#include "game/level/LevelTemplate.h"
#include "game/level/WorldDressing.h"
#include "game/profile/CarCustomizeKeeper.h"
#include "game/profile/DriverCatalogue.h"
#include "game/profile/UserData.h"
#include "game/props/ChainProps.h"
#include "vehicle/audio/CarSounds.h"
#include "vehicle/controls/DrivingControls.h"
#include "vehicle/core/CarBuilder.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"
#include "vehicle/core/VehicleSettings.h"

namespace game {
namespace {

using engine::Node;

constexpr float kRoadHeight = CourseBuilder::kRoadHeight;
constexpr float kDropHeight = CourseBuilder::kDropHeight;
const glm::vec3 kStart{0, kRoadHeight + kDropHeight, 0};
// Every course here starts along +X, as the levels do.
constexpr float kStartYaw = 90;

void BuildWorld() {
    engine::QualitySettings::SetQualityLevel(2);
    auto& look = engine::RenderSettings::Instance();
    look.fogMode = engine::FogMode::Linear;
    look.fogStartDistance = 120;
    look.fogEndDistance = 650;
    look.fogColor = {0.70f, 0.80f, 0.92f, 1};
    look.ambientLight = {0.46f, 0.50f, 0.58f, 1};

    Node* sun = Node::Create("Sun");
    sun->transform().SetEulerAngles({48, -35, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->shadows = true;
    look.sun = light;

    // The ground is a thick box rather than a plane: triggers treat an endless plane as
    // always touching.
    Node* ground = Node::Create("Ground");
    ground->transform().SetPosition({150, -0.5f, 0});
    auto* gr = ground->AddComponent<engine::MeshRenderer>();
    gr->mesh = engine::MeshBuilder::Plane(1400, 1400, 28, 28);
    gr->SetSharedMaterial(CourseBuilder::Lit("Grass", {0.36f, 0.60f, 0.30f, 1}));
    ground->transform().SetPosition({150, 0, 0});
    Node* groundBody = Node::Create("GroundCollider");
    groundBody->transform().SetPosition({150, -1, 0});
    groundBody->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& c) {
        c.size = {1400, 2, 1400};
    });
}

/// Where the keys F1.. put the car: the start of each section of the course.
struct Section {
    glm::vec3 position;
    float yaw;
};
std::vector<Section> gSections;

void AddSection(const engine::TrackPath& path) {
    gSections.push_back({path.position() + glm::vec3(0, kDropHeight, 0), path.heading()});
}

/// The course; every piece starts where the one before ended.
void BuildCourse() {
    gSections.clear();
    gSections.push_back({kStart, kStartYaw});
    // Start straight, banked U-turn, loop, then a ramp that ends in the air.
    engine::TrackPath road({-20, kRoadHeight, 0}, kStartYaw, 8);
    road.Straight(170);
    AddSection(road);
    road.Turn(180, 45, 16).Straight(20);
    AddSection(road);
    // A run-up long enough for the starter car to go round the loop from a standstill.
    road.Straight(130).Loop(14, 13);
    // From here the run-up is long enough to clear the gap.
    AddSection(road);
    road.Straight(60).Ramp(35, 5);
    // Each piece dressed as the levels' pieces of its kind are.
    auto dress = [](CoursePiece::Kind kind, glm::vec4 tint) {
        return [kind, tint](Node& n) {
            WorldDressing::DressTrack(n, kind, tint, std::numeric_limits<float>::quiet_NaN());
        };
    };
    CourseBuilder::AddTrack("Road", road, engine::TrackSamples::RoadWithWalls(), 1, {1, 1, 1, 1},
                            nullptr, dress(CoursePiece::Kind::Road, {1, 1, 1, 1}));

    // A gap, then a landing road that runs down, turns and climbs to the bridge.
    glm::vec3 landingStart = road.position() + road.forward() * 24.0f;
    landingStart.y = kRoadHeight + 3.0f;
    engine::TrackPath landing(landingStart, road.heading(), 8);
    landing.Straight(30).Ramp(30, -3).Turn(-90, 35, -10).Straight(20).Ramp(30, 5);
    CourseBuilder::AddTrack("Landing", landing, engine::TrackSamples::RoadWithWalls(), 1,
                            {1, 0.95f, 0.9f, 1}, nullptr,
                            dress(CoursePiece::Kind::Road, {1, 0.95f, 0.9f, 1}));

    // The narrow bridge, 5 m above the grass.
    AddSection(landing);
    engine::TrackPath bridge(landing.position(), landing.heading(), 6);
    bridge.Straight(70);
    CourseBuilder::AddTrack("Bridge", bridge, engine::TrackSamples::NarrowBridge(), 1, {1, 1, 1, 1},
                            nullptr, dress(CoursePiece::Kind::Bridge, {1, 1, 1, 1}));

    // Down again into the arena.
    engine::TrackPath exit(bridge.position(), bridge.heading(), 8);
    exit.Ramp(40, -5).Straight(20);
    AddSection(exit);
    CourseBuilder::AddTrack("ArenaRamp", exit, engine::TrackSamples::RoadWithWalls(), 1,
                            {0.95f, 1, 0.95f, 1}, nullptr,
                            dress(CoursePiece::Kind::Road, {0.95f, 1, 0.95f, 1}));

    // The arena: walls to crash into and loose boxes to scatter.
    glm::vec3 c = exit.position() + exit.forward() * 40.0f;
    c.y = 0;
    float yaw = exit.heading();
    glm::quat turn = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    auto wallMat = CourseBuilder::Lit("ArenaWall", {0.92f, 0.55f, 0.18f, 1});
    auto at = [&](float x, float z) { return c + turn * glm::vec3(x, 0, z); };
    CourseBuilder::AddBlock("WallFar", {60, 3, 1.5f}, at(0, 30) + glm::vec3(0, 1.5f, 0), yaw,
                            wallMat);
    CourseBuilder::AddBlock("WallLeft", {1.5f, 3, 60}, at(-30, 0) + glm::vec3(0, 1.5f, 0), yaw,
                            wallMat);
    CourseBuilder::AddBlock("WallRight", {1.5f, 3, 60}, at(30, 0) + glm::vec3(0, 1.5f, 0), yaw,
                            wallMat);
    CourseBuilder::AddBlock("Pillar", {3, 6, 3}, at(-12, 8) + glm::vec3(0, 3, 0), yaw + 45,
                            CourseBuilder::Lit("Pillar", {0.85f, 0.85f, 0.9f, 1}));

    auto crate = CourseBuilder::Lit("Crate", {0.80f, 0.30f, 0.22f, 1});
    auto crateMesh = engine::MeshBuilder::Box({1.2f, 1.2f, 1.2f});
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5 - row; ++col) {
            Node* box = Node::Create("Crate");
            float x = (col - (4 - row) * 0.5f) * 1.25f + 6;
            box->transform().SetPosition(at(x, 12) + glm::vec3(0, 0.6f + row * 1.21f, 0));
            box->transform().SetEulerAngles({0, yaw, 0});
            auto* r = box->AddComponent<engine::MeshRenderer>();
            r->mesh = crateMesh;
            r->SetSharedMaterial(crate);
            box->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& b) {
                b.size = {1.2f, 1.2f, 1.2f};
            });
            box->AddComponentWith<engine::RigidBody>([](engine::RigidBody& b) { b.mass = 40; });
        }
    }

    // Weights hanging on chains from a gantry: drive through them, or click a link to break it.
    std::vector<ChainPlace> chains;
    for (float x : {-8.0f, -4.0f, 0.0f, 4.0f, 8.0f}) {
        ChainPlace place;
        place.anchor = at(x, -6) + glm::vec3(0, 5.85f, 0);
        place.links = 6;
        place.weight = 50;
        chains.push_back(place);
    }
    Node* hanging = Node::Create("Chains");
    for (const ChainPlace& place : chains) WorldDressing::AddChain(place, hanging);
    WorldDressing::AddGantry(at(-15, -6) + glm::vec3(0, 5.85f, 0),
                             at(15, -6) + glm::vec3(0, 5.85f, 0), hanging);
    hanging->AddComponentWith<JointBreaker>([](JointBreaker& b) {
        b.layerMaskChain = engine::LayerMask(1u << WorldDressing::ChainLayer());
        b.maxDistance = 250;
        b.radius = 0.2f;
    });

    // A wall at the end of the start straight's run-off, for head-on hits.
    CourseBuilder::AddBlock("CrashWall", {1.2f, 4, 12}, {-60, 2, 0}, 0, wallMat);
}

/// Test-drive keys: R back to the start, F1.. to a section, 1..5 driving behaviour.
class TestDriveKeys : public engine::Component {
public:
    void Update() override {
        using engine::Input;
        using engine::KeyCode;
        auto& vm = vehicle::VehicleManager::Instance();
        if (Input::GetKeyDown(KeyCode::R)) Respawn(0);
        if (Input::GetKeyDown(KeyCode::V)) NextView();
        static constexpr KeyCode kSectionKeys[] = {KeyCode::F1, KeyCode::F2, KeyCode::F3,
                                                   KeyCode::F4, KeyCode::F5, KeyCode::F6};
        for (std::size_t i = 0; i < std::size(kSectionKeys) && i < gSections.size(); ++i) {
            if (Input::GetKeyDown(kSectionKeys[i])) Respawn(i);
        }
        static constexpr KeyCode kPresetKeys[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                                                  KeyCode::Alpha4, KeyCode::Alpha5};
        for (int i = 0; i < 5; ++i) {
            if (Input::GetKeyDown(kPresetKeys[i])) {
                vehicle::VehicleSettings::Instance().behavior =
                    static_cast<vehicle::BehaviorPreset>(i);
            }
        }
        if (Input::GetKeyDown(KeyCode::C)) SwitchCar(+1);
        if (Input::GetKeyDown(KeyCode::X)) SwitchCar(-1);
        if (auto* car = vm.activePlayerVehicle(); car && car->transform().position().y < -30) {
            Respawn(0);
        }
    }

    /// Swaps the player's car for the next or previous template, where the old one stood.
    void SwitchCar(int step) {
        auto& vm = vehicle::VehicleManager::Instance();
        int count = static_cast<int>(vm.templates().size());
        if (count == 0) return;
        glm::vec3 position = kStart;
        glm::quat rotation = glm::quat(glm::radians(glm::vec3(0, kStartYaw, 0)));
        if (auto* old = vm.activePlayerVehicle()) {
            // Upright at the same spot and heading, a little above the road.
            glm::vec3 f = old->transform().forward();
            float yaw = glm::degrees(std::atan2(f.x, f.z));
            position = old->transform().position() + glm::vec3(0, kDropHeight, 0);
            rotation = glm::quat(glm::radians(glm::vec3(0, yaw, 0)));
        }
        carIndex = ((carIndex + step) % count + count) % count;
        vm.RemovePlayerVehicle();
        if (const UserData* profile = UserData::Current())
            DriverCatalogue::WearCurrent(profile->actorData);
        vehicle::CarController* car = vm.SpawnPlayerVehicle(carIndex, position, rotation);
        if (car) {
            car->node()->AddComponent<vehicle::CarSounds>();
            CarCustomizeKeeper::Dress(*car->node(),
                                      vm.templates()[static_cast<std::size_t>(carIndex)].id);
        }
        if (car && camera) {
            camera->SetTarget(car->GetComponent<engine::RigidBody>());
            camera->Blend(car->transform().forward());
        }
        ShowCarName();
    }

    void ShowCarName() {
        auto& vm = vehicle::VehicleManager::Instance();
        int count = static_cast<int>(vm.templates().size());
        if (engine::Text* t = carLabel.get(); t && carIndex < count) {
            t->text = "Car " + std::to_string(carIndex + 1) + "/" + std::to_string(count) + ": " +
                      vm.templates()[static_cast<std::size_t>(carIndex)].id;
        }
    }

    void Respawn(std::size_t section) {
        auto& vm = vehicle::VehicleManager::Instance();
        auto* car = vm.activePlayerVehicle();
        if (!car) return;
        car->Repair();
        car->Stop();
        const Section& at = gSections[std::min(section, gSections.size() - 1)];
        car->transform().SetPositionAndRotation(at.position,
                                                glm::quat(glm::radians(glm::vec3(0, at.yaw, 0))));
        if (camera) camera->Blend(car->transform().forward());
    }

    engine::Ref<game::ChaseCameraController> camera;
    /// The levels' chase views in turn: the low road view, the high one, a wide one.
    void NextView() {
        if (ChaseCameraController* cam = camera.get()) cam->NextView();
    }

    engine::Ref<engine::Text> carLabel;
    int carIndex = 0;

    void DeclareRefs(engine::RefList& refs) override { refs(camera, carLabel); }
};

/// A text line under the top of the screen.
engine::Text* AddLine(Node* canvas, const char* name, float y, float size, std::string text) {
    Node* n = Node::Create(name, canvas);
    auto* rt = n->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, y});
    rt->SetSizeDelta({1240, size + 12});
    return n->AddComponentWith<engine::Text>([&](engine::Text& t) {
        t.text = std::move(text);
        t.fontSize = size;
        t.alignment = engine::TextAnchor::UpperCenter;
        t.color = {1, 1, 1, 0.9f};
        t.outlineWidth = 1.5f;
        t.raycastTarget = false;
    });
}

/// The garage's cars parked on the grass beside the start straight, to look at.
void ParkCars() {
    auto& vm = vehicle::VehicleManager::Instance();
    Node* park = Node::Create("CarPark");
    int count = static_cast<int>(vm.templates().size());
    for (int i = 0; i < count; ++i) {
        glm::vec3 at{-8.0f + i * 8.5f, 0, 13};
        // Nose towards the road, turned a little so the side shows from the start.
        if (vehicle::CarController* car =
                vm.BuildDisplayCar(i, park, at, glm::quat(glm::radians(glm::vec3(0, 200, 0)))))
            CarCustomizeKeeper::Dress(*car->node(), vm.templates()[static_cast<std::size_t>(i)].id);
    }
}

struct Hud {
    engine::Text* carLabel = nullptr;
    vehicle::DrivingControls* controls = nullptr;
};

Hud BuildHud() {
    Node* canvasNode = Node::Create("TestDriveCanvas");
    canvasNode->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
        c.referenceResolution = {1280, 720};
        c.matchWidthOrHeight = 1;
    });
    AddLine(canvasNode, "Help", -14, 22,
            "Test drive   R: back to start   F1-F6: sections   1-5: behaviour   C/X: car   "
            "V: camera   Space: handbrake");
    engine::Text* carLabel = AddLine(canvasNode, "CarName", -44, 20, "");
    Node* controls = Node::Create("DrivingControls", canvasNode);
    controls->AddComponent<engine::RectTransform>()->Stretch();
    return {carLabel, controls->AddComponent<vehicle::DrivingControls>()};
}

}  // namespace

void BuildTestDrive(engine::Scene&) {
    BuildWorld();
    BuildCourse();

    auto& vm = vehicle::VehicleManager::Instance();
    vehicle::CarController* car = vm.SpawnPlayerVehicle(
        0, kStart, glm::quat(glm::radians(glm::vec3(0, kStartYaw, 0))), true, true, true);
    if (car && !vm.templates().empty())
        CarCustomizeKeeper::Dress(*car->node(), vm.templates()[0].id);

    if (car) car->node()->AddComponent<vehicle::CarSounds>();

    engine::LayerMask ignored;
    ignored.value = 1u << vehicle::CarBuilder::VehicleLayer();
    ChaseCameraRig rig = ChaseCameraRig::Create(ignored);
    // The car wakes after this builder returns, so its body is read off the node.
    if (car) rig.controller->SetTarget(car->GetComponent<engine::RigidBody>());

    ParkCars();
    Hud hud = BuildHud();
    Node* keys = Node::Create("TestDriveKeys");
    TestDriveKeys* k = keys->AddComponentWith<TestDriveKeys>([&](TestDriveKeys& k) {
        k.camera = rig.controller;
        k.carLabel = hud.carLabel;
    });
    k->ShowCarName();
    engine::Ref<TestDriveKeys> viewer(k);
    hud.controls->onCameraView.Add([viewer] {
        if (TestDriveKeys* keys = viewer.get()) keys->NextView();
    });
}

}  // namespace game
