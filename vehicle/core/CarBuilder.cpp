#include "vehicle/core/CarBuilder.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/CarDamage.h"
#include "vehicle/core/CarLook.h"
#include "vehicle/core/PlaceholderCarLook.h"
#include "vehicle/core/UprightReset.h"

namespace vehicle {

namespace {

constexpr const char* kVehicleLayerName = "Vehicle";
constexpr int kFirstFreeLayer = 8;
// Metres the chassis floor keeps above the road with the springs on their bump stops.
constexpr float kFloorClearance = 0.15f;

void SetLayer(engine::Node* n, int layer) {
    n->SetLayer(layer);
    for (const auto& c : n->children()) SetLayer(c.get(), layer);
}

// The body's box in the car root's space: the look's, else the body mesh's.
engine::Bounds BodyBounds(const engine::Node& root, const CarBodyParts& parts) {
    if (parts.bodyBounds.extents.x > 0 && parts.bodyBounds.extents.y > 0 &&
        parts.bodyBounds.extents.z > 0)
        return parts.bodyBounds;
    engine::MeshRenderer* r = parts.bodyRenderer;
    if (!r || !r->mesh || r->mesh->vertexCount() == 0)
        return engine::Bounds({0, 0.9f, 0}, {1.8f, 1.0f, 4.2f});
    glm::mat4 toRoot = root.transform().worldToLocalMatrix() * r->transform().localToWorldMatrix();
    return r->mesh->bounds().Transformed(toRoot);
}

// The chassis: a box whose lower front and rear edges are cut away from just past the axles,
// so nose and tail clear the road over crests and ramp lips and into loops, where a square
// box's corner would dig in.
std::shared_ptr<engine::Mesh> ChassisHull(const glm::vec3& lo, const glm::vec3& hi, float frontAxle,
                                          float rearAxle) {
    auto mesh = std::make_shared<engine::Mesh>("ChassisHull");
    float cut = std::min(0.45f * (hi.y - lo.y), 0.3f);
    float footFront = std::clamp(frontAxle + 0.15f, lo.z, hi.z);
    float footRear = std::clamp(rearAxle - 0.15f, lo.z, hi.z);
    // One side's outline, going round: roof rear, roof front, nose, front foot, rear foot,
    // tail.
    const glm::vec2 outline[] = {{hi.y, lo.z},      {hi.y, hi.z},     {lo.y + cut, hi.z},
                                 {lo.y, footFront}, {lo.y, footRear}, {lo.y + cut, lo.z}};
    for (float x : {lo.x, hi.x})
        for (const glm::vec2& p : outline) mesh->positions.emplace_back(x, p.x, p.y);
    // Fans over both sides and quads round the rim; the collider only takes the hull.
    for (std::uint32_t side = 0; side < 2; ++side)
        for (std::uint32_t i = 1; i + 1 < 6; ++i)
            mesh->indices.insert(mesh->indices.end(), {side * 6, side * 6 + i, side * 6 + i + 1});
    for (std::uint32_t i = 0; i < 6; ++i) {
        std::uint32_t j = (i + 1) % 6;
        mesh->indices.insert(mesh->indices.end(), {i, j, 6 + j, i, 6 + j, 6 + i});
    }
    mesh->MarkDirty();
    return mesh;
}

}  // namespace

int CarBuilder::VehicleLayer() {
    int layer = engine::Layers::NameToLayer(kVehicleLayerName);
    if (layer >= 0) return layer;
    for (int i = kFirstFreeLayer; i < engine::Layers::kCount; ++i) {
        if (engine::Layers::LayerToName(i).empty() &&
            engine::Layers::SetLayerName(i, kVehicleLayerName))
            return i;
    }
    engine::Log::WarningOnce("vehicle layer", "cars: no free layer for \"", kVehicleLayerName,
                             "\"; cars stay on the default layer");
    return engine::Layers::kDefault;
}

CarController* CarBuilder::Build(const CarTemplate& car, const glm::vec3& position,
                                 const glm::quat& rotation, const Options& options) {
    const CarSettings& s = car.physics;
    engine::Node* root = engine::Node::Create(car.id.empty() ? "Car" : car.id, options.parent);
    root->transform().SetPositionAndRotation(position, rotation);
    CarBodyParts parts = options.styledLook ? CarLook::Build(*root, car.look, options.driver)
                                            : PlaceholderCarLook::Build(*root, car.look);
    SetLayer(root, VehicleLayer());

    root->AddComponentWith<engine::RigidBody>([&](engine::RigidBody& b) {
        b.mass = s.mass;
        b.drag = s.drag;
        b.angularDrag = s.angularDrag;
        b.isKinematic = !options.driveable;
        b.collisionDetection = engine::CollisionDetectionMode::Continuous;
    });

    std::vector<engine::Ref<engine::Collider>> chassis;
    engine::Bounds bounds = BodyBounds(*root, parts);
    if (s.chassisShape == ChassisShape::BodyMesh && parts.bodyRenderer &&
        parts.bodyRenderer->mesh) {
        // The hull keeps the undented shape: dents then never rebuild the collider.
        auto hullMesh = std::make_shared<engine::Mesh>(*parts.bodyRenderer->mesh);
        chassis.emplace_back(parts.bodyRenderer->node()->AddComponentWith<engine::MeshCollider>(
            [&](engine::MeshCollider& m) {
                m.convex = true;
                m.SetMesh(hullMesh);
            }));
    } else {
        glm::vec3 lo, hi;
        glm::vec3 size = s.colliderSize;
        if (size.x > 0 && size.y > 0 && size.z > 0) {
            lo = bounds.center - size * 0.5f;
            hi = bounds.center + size * 0.5f;
        } else {
            // The hull starts a little above the wheel centres, not at the sills: a car
            // squatting on its bump stops (a loop's foot, a hard landing) rides on its wheels
            // instead of digging its floor into the road; kerbs below that meet the wheels.
            // Long soft springs let the body down further: on its bump stops the road comes
            // up to the height the wheels then rose by, and the floor stays clear of that.
            float restSag = std::min(s.mass * 9.81f * 0.25f / std::max(1.0f, s.springStiffness),
                                     0.8f * s.suspensionTravel);
            float bumpRise = std::max(0.0f, s.suspensionTravel - restSag);
            lo = bounds.min() * glm::vec3(0.97f, 1, 0.98f);
            hi = bounds.max() * glm::vec3(0.97f, 1, 0.98f);
            lo.y = std::min(std::max({lo.y, 1.1f * parts.wheelRadius, bumpRise + kFloorClearance}),
                            hi.y - 0.3f);
            hi.y -= 0.02f;
        }
        float front = std::max(parts.wheelPositions[0].z, parts.wheelPositions[1].z);
        float rear = std::min(parts.wheelPositions[2].z, parts.wheelPositions[3].z);
        auto hull = ChassisHull(lo, hi, front, rear);
        chassis.emplace_back(
            root->AddComponentWith<engine::MeshCollider>([&](engine::MeshCollider& m) {
                m.convex = true;
                m.SetMesh(hull);
            }));
    }

    const glm::quat rootInverse = glm::inverse(root->transform().rotation());
    auto* controller = root->AddComponentWith<CarController>([&](CarController& c) {
        c.settings = s;
        c.canControl = options.driveable;
        for (int i = 0; i < 4; ++i) {
            RaycastWheel w;
            w.corner = static_cast<RaycastWheel::Corner>(i);
            w.restPosition = parts.wheelPositions[i];
            w.radius = parts.wheelRadius;
            w.width = parts.wheelWidth;
            w.travel = s.suspensionTravel;
            if (engine::Node* v = parts.wheels[i]) {
                w.visual = v;
                w.visualRotation = rootInverse * v->transform().rotation();
            }
            c.wheels.push_back(w);
        }
    });
    if (!options.driveable) {
        controller->KillEngine();
        return controller;
    }
    root->AddComponentWith<CarDamage>([&](CarDamage& d) {
        d.ApplySettings(s);
        d.bodyRenderer = parts.bodyRenderer;
        d.chassis = chassis;
        for (engine::Node* p : parts.detachables) {
            CarDamage::Part part;
            part.node = p;
            d.parts.push_back(part);
        }
    });
    root->AddComponent<UprightReset>();
    return controller;
}

}  // namespace vehicle
