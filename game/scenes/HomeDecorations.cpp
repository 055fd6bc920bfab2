#include "game/scenes/HomeDecorations.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/CourseBuilder.h"
#include "game/level/LevelTemplate.h"
#include "game/level/WorldDressing.h"
#include "game/profile/CarCustomizeKeeper.h"
#include "game/profile/UserData.h"
#include "game/visuals/TrackMeshModifiers.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/VehicleManager.h"

namespace game {
namespace {

using engine::Node;

// The road's frame is shrunk so that the home screen's drive (463.5 units along local x in
// 6 s) is a 116 m run at 70 km/h: long enough to start and end out of view.
constexpr float kRoadScale = 0.25f;
constexpr float kRunStart = -232;
// Where the road crosses the home camera's view, and the way it runs (across the view).
constexpr glm::vec3 kRoadCentre{-15, 0, 16};
constexpr float kRoadYaw = -43;
constexpr float kDeckHeight = 0.5f;
constexpr float kDeckLength = 360;
constexpr float kDeckWidth = 9;
/// The car shown driving: a bright sports car of the catalogue.
constexpr int kCarTemplate = 10;

Node* Box(Node* parent, const std::string& name, glm::vec3 size, glm::vec3 at,
          const std::shared_ptr<engine::Material>& material, float yaw = 0) {
    Node* n = Node::Create(name, parent);
    n->transform().SetLocalPosition(at);
    if (yaw != 0) n->transform().SetLocalEulerAngles({0, yaw, 0});
    auto* r = n->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshBuilder::Box(size);
    r->SetSharedMaterial(material);
    return n;
}

/// Boxes gathered into one mesh, so a row of a hundred kerbs is one draw.
class BoxBatch {
public:
    void Add(glm::vec3 size, glm::vec3 at) {
        auto box = engine::MeshBuilder::Box(size);
        const auto base = static_cast<std::uint32_t>(mesh_->positions.size());
        for (const glm::vec3& p : box->positions) mesh_->positions.push_back(p + at);
        mesh_->normals.insert(mesh_->normals.end(), box->normals.begin(), box->normals.end());
        mesh_->uvs.insert(mesh_->uvs.end(), box->uvs.begin(), box->uvs.end());
        for (std::uint32_t i : box->indices) mesh_->indices.push_back(base + i);
    }
    Node* Build(Node* parent, const std::string& name,
                const std::shared_ptr<engine::Material>& material, bool castShadows) {
        mesh_->MarkDirty();
        Node* n = Node::Create(name, parent);
        auto* r = n->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh_;
        r->castShadows = castShadows;
        r->SetSharedMaterial(material);
        return n;
    }

private:
    std::shared_ptr<engine::Mesh> mesh_ = std::make_shared<engine::Mesh>("HomeBoxes");
};

/// The deck, its stripes, kerbs and pillars, in metres along the road's own x.
void BuildDeck(Node* deck) {
    const auto asphalt = CourseBuilder::Lit("HomeAsphalt", {0.20f, 0.21f, 0.24f, 1});
    const auto line = CourseBuilder::Lit("HomeLine", {0.95f, 0.95f, 0.92f, 1});
    const auto kerbRed = CourseBuilder::Lit("HomeKerbRed", {0.86f, 0.18f, 0.16f, 1});
    const auto kerbWhite = CourseBuilder::Lit("HomeKerbWhite", {0.94f, 0.94f, 0.94f, 1});
    const auto pillar = CourseBuilder::Lit("HomePillar", {0.72f, 0.70f, 0.68f, 1});
    Box(deck, "Deck", {kDeckLength, 0.6f, kDeckWidth}, {0, kDeckHeight - 0.3f, 0}, asphalt);
    // The markings lie flat on the deck: they cast no shadow worth drawing.
    BoxBatch dashes, red, white, pillars;
    for (float x = -kDeckLength / 2 + 4; x < kDeckLength / 2; x += 8)
        dashes.Add({4, 0.02f, 0.25f}, {x, kDeckHeight + 0.01f, 0});
    // Red and white kerbs along both edges, as on a race course.
    int k = 0;
    for (float x = -kDeckLength / 2 + 1.5f; x < kDeckLength / 2; x += 3, ++k)
        for (float side : {-1.f, 1.f})
            (k % 2 ? red : white)
                .Add({3, 0.2f, 0.6f}, {x, kDeckHeight + 0.1f, side * (kDeckWidth / 2 - 0.25f)});
    dashes.Build(deck, "Dashes", line, false);
    red.Build(deck, "KerbsRed", kerbRed, false);
    white.Build(deck, "KerbsWhite", kerbWhite, false);
    if (kDeckHeight > 1.5f) {
        for (float x = -kDeckLength / 2 + 10; x < kDeckLength / 2; x += 20)
            pillars.Add({1.4f, kDeckHeight - 0.6f, 1.4f}, {x, (kDeckHeight - 0.6f) / 2, 0});
        pillars.Build(deck, "Pillars", pillar, true);
    }
}

/// A big loop standing beside the road: a ring of tilted slabs.
void BuildLoop(Node* parent, glm::vec3 centre, float radius) {
    const auto metal = CourseBuilder::Lit("HomeLoop", {0.95f, 0.55f, 0.12f, 1});
    const auto stripe = CourseBuilder::Lit("HomeLoopStripe", {0.15f, 0.35f, 0.85f, 1});
    Node* loop = Node::Create("Loop", parent);
    loop->transform().SetLocalPosition(centre);
    constexpr int kSlabs = 28;
    const float slab = 2 * 3.14159265f * radius / kSlabs + 0.2f;
    for (int i = 0; i < kSlabs; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / kSlabs;
        Node* s = Node::Create("Slab", loop);
        s->transform().SetLocalPosition({radius * std::sin(a), radius - radius * std::cos(a), 0});
        s->transform().SetLocalEulerAngles({0, 0, glm::degrees(a)});
        auto* r = s->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::MeshBuilder::Box({slab, 0.5f, 7});
        r->SetSharedMaterial(i % 2 ? metal : stripe);
    }
}

/// Ramps, towers and trees scattered round the park.
void BuildPark(Node* parent) {
    const auto rampRed = CourseBuilder::Lit("HomeRamp", {0.90f, 0.25f, 0.20f, 1});
    const auto rampYellow = CourseBuilder::Lit("HomeRampYellow", {0.98f, 0.80f, 0.20f, 1});
    struct RampSpot {
        glm::vec3 at;
        float yaw;
        bool yellow;
    };
    for (const RampSpot& r : {RampSpot{{-30, 0, 36}, 30, true}, RampSpot{{14, 0, 34}, -70, false},
                              RampSpot{{-48, 0, 20}, 10, false}}) {
        Node* n = Node::Create("Ramp", parent);
        n->transform().SetPosition(r.at + glm::vec3(0, 1, 0));
        n->transform().SetEulerAngles({0, r.yaw, 0});
        auto* mr = n->AddComponent<engine::MeshRenderer>();
        mr->mesh = engine::MeshBuilder::Ramp({6, 2, 8});
        mr->SetSharedMaterial(r.yellow ? rampYellow : rampRed);
    }
    const glm::vec3 trees[] = {{-50, 0, 50}, {-34, 0, 56}, {-12, 0, 48}, {4, 0, 40},
                               {20, 0, 34},  {-62, 0, 30}, {-20, 0, 70}, {10, 0, 62},
                               {30, 0, 52},  {-70, 0, 60}, {-44, 0, 78}, {40, 0, 28}};
    int i = 0;
    for (const glm::vec3& t : trees) {
        SceneryItem tree;
        tree.position = t;
        tree.scale = 0.9f + 0.15f * static_cast<float>(i++ % 4);
        CourseBuilder::AddScenery(tree, parent);
    }
    for (const glm::vec3& t :
         {glm::vec3{-90, 0, 110}, glm::vec3{-20, 0, 130}, glm::vec3{60, 0, 100}}) {
        SceneryItem tower;
        tower.kind = SceneryItem::Kind::Tower;
        tower.position = t;
        tower.scale = 1.4f;
        CourseBuilder::AddScenery(tower, parent);
    }
    // A wind farm on the skyline beyond the park, across the home camera's view, lined up by
    // its aligner.
    Node* farm = Node::Create("WindFarm", parent);
    farm->transform().SetPosition({-187, 0, 98});
    farm->transform().SetEulerAngles({0, -43, 0});
    for (int k = 0; k < 5; ++k) {
        TurbinePlace place;
        place.yaw = 137;  // the rotors face the home camera
        place.scale = 0.3f;
        place.speed = 24 + 5.0f * static_cast<float>(k % 3);
        WorldDressing::AddTurbine(place, farm);
    }
    farm->AddComponentWith<ChildAligner>([](ChildAligner& a) {
            a.padding = {35, 0, 0};
        })
        ->OnValidate();
}

}  // namespace

HomeRoad BuildHomeRoad(Node* world) {
    HomeRoad h;
    Node* park = Node::Create("Park", world);
    BuildPark(park);

    h.root = Node::Create("HomeRoad", world);
    h.root->transform().SetPosition(kRoadCentre);
    h.root->transform().SetEulerAngles({0, kRoadYaw, 0});
    h.root->transform().SetLocalScale(glm::vec3(kRoadScale));

    // Geometry in metres under a child that undoes the frame's scale.
    Node* deck = Node::Create("Deck", h.root);
    deck->transform().SetLocalScale(glm::vec3(1 / kRoadScale));
    BuildDeck(deck);
    BuildLoop(deck, {8, 0, 14}, 4.5f);

    h.road = Node::Create("Road1", h.root);
    h.road->transform().SetLocalPosition({kRunStart, 0, 0});
    h.car = Node::Create("CarHome", h.root);
    h.car->transform().SetLocalPosition({kRunStart, kDeckHeight / kRoadScale, 0});
    Node* model = Node::Create("Model", h.car);
    model->transform().SetLocalScale(glm::vec3(1 / kRoadScale));
    auto& cars = vehicle::VehicleManager::Instance();
    const int count = static_cast<int>(cars.templates().size());
    if (count > 0) {
        const int index = kCarTemplate < count ? kCarTemplate : 0;
        // The car faces along the road's +x, the way it drives.
        if (vehicle::CarController* car = cars.BuildDisplayCar(
                index, model, glm::vec3(0, 0.05f, 0), glm::quat(glm::radians(glm::vec3(0, 90, 0)))))
            CarCustomizeKeeper::Dress(*car->node(),
                                      cars.templates()[static_cast<std::size_t>(index)].id);
    }
    return h;
}

}  // namespace game
