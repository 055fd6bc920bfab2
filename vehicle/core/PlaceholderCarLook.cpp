#include "vehicle/core/PlaceholderCarLook.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/JsonFields.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/look/CarStyling.h"
#include "vehicle/look/DecalMapping.h"

namespace vehicle {

namespace {

float Number(const nlohmann::json& look, const char* key, float fallback, float lo, float hi) {
    if (!look.is_object()) return fallback;
    auto it = look.find(key);
    std::optional<double> v = it == look.end() ? std::nullopt : engine::JsonFields::Number(*it);
    return v && *v >= lo && *v <= hi ? static_cast<float>(*v) : fallback;
}

glm::vec4 Colour(const nlohmann::json& look, const char* key, glm::vec4 fallback) {
    if (!look.is_object()) return fallback;
    auto it = look.find(key);
    if (it == look.end() || !it->is_string()) return fallback;
    const std::string& s = it->get_ref<const std::string&>();
    // Only the form "#rrggbb" is taken, and a single bad digit discards the whole colour.
    // "#ff8000" gives about (1, 0.502, 0), with alpha left at 1.
    if (s.size() != 7 || s[0] != '#') return fallback;
    glm::vec4 c(1);
    for (int i = 0; i < 3; ++i) {
        int v = 0;
        for (int k = 1; k <= 2; ++k) {
            // Channel i has its two digits at 1 + 2i and 2 + 2i, so green (i = 1) reads characters
            // 3 and 4.
            char ch = s[1 + 2 * i + k - 1];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return fallback;
            v = v * 16 + d;
        }
        c[i] = static_cast<float>(v) / 255.0f;
    }
    return c;
}

// A box whose faces are split into cells of about `cell` metres, so dents have vertices to
// move. Each face has its own vertices (flat normals); corners of neighbouring faces meet.
std::shared_ptr<engine::Mesh> DividedBox(const glm::vec3& size, const glm::vec3& centre,
                                         float cell) {
    auto mesh = std::make_shared<engine::Mesh>("PlaceholderBody");
    glm::vec3 h = size * 0.5f;
    // Each face: its normal and two axes along it; the triangles are wound so that the
    // engine's face normal, cross(b - a, c - a), points out.
    struct Face {
        glm::vec3 n, u, v;
    };
    const Face faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
                          {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        float su = glm::dot(glm::abs(f.u), size), sv = glm::dot(glm::abs(f.v), size);
        int nu = std::max(1, static_cast<int>(std::ceil(su / cell)));
        int nv = std::max(1, static_cast<int>(std::ceil(sv / cell)));
        auto base = static_cast<std::uint32_t>(mesh->positions.size());
        glm::vec3 origin = centre + f.n * glm::dot(glm::abs(f.n), h);
        for (int j = 0; j <= nv; ++j) {
            for (int i = 0; i <= nu; ++i) {
                float a = static_cast<float>(i) / nu - 0.5f;
                float b = static_cast<float>(j) / nv - 0.5f;
                mesh->positions.push_back(origin + f.u * (a * su) + f.v * (b * sv));
                mesh->normals.push_back(f.n);
                mesh->uvs.emplace_back(a + 0.5f, b + 0.5f);
            }
        }
        bool flip = glm::dot(glm::cross(f.v, f.u), f.n) < 0;
        for (int j = 0; j < nv; ++j) {
            for (int i = 0; i < nu; ++i) {
                std::uint32_t i0 = base + j * (nu + 1) + i;
                std::uint32_t i1 = i0 + 1, i2 = i0 + (nu + 1), i3 = i2 + 1;
                if (flip)
                    mesh->indices.insert(mesh->indices.end(), {i0, i1, i2, i1, i3, i2});
                else
                    mesh->indices.insert(mesh->indices.end(), {i0, i2, i1, i1, i2, i3});
            }
        }
    }
    mesh->MarkDirty();
    return mesh;
}

engine::MeshRenderer* AddRenderer(engine::Node* n, std::shared_ptr<engine::Mesh> mesh,
                                  std::shared_ptr<engine::Material> material) {
    auto* r = n->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(material));
    return r;
}

}  // namespace

CarBodyParts PlaceholderCarLook::Build(engine::Node& root, const nlohmann::json& look) {
    const float length = Number(look, "length", 4.3f, 2, 8);
    const float width = Number(look, "width", 1.8f, 1, 3);
    const float height = Number(look, "height", 1.42f, 0.8f, 3.5f);
    const float wheelBase = std::min(Number(look, "wheelBase", 2.6f, 1, 6), length * 0.9f);
    const float track = std::min(Number(look, "track", 1.54f, 0.8f, 2.6f), width + 0.2f);
    const float radius = Number(look, "wheelRadius", 0.33f, 0.15f, 0.8f);
    const float tyreWidth = Number(look, "wheelWidth", 0.22f, 0.08f, 0.6f);

    auto paint = CarStyling::MakePaint(Colour(look, "paint", {0.8f, 0.1f, 0.1f, 1}));
    auto trim = std::make_shared<engine::Material>("Lit", "Trim");
    trim->SetColor(Colour(look, "trim", {0.12f, 0.12f, 0.13f, 1}));
    auto rim = std::make_shared<engine::Material>("Lit", "Rim");
    rim->SetColor(Colour(look, "rim", {0.8f, 0.8f, 0.82f, 1}));
    auto rubber = std::make_shared<engine::Material>("Lit", "Tyre");
    rubber->SetColor({0.06f, 0.06f, 0.06f, 1});

    CarBodyParts parts;
    parts.wheelRadius = radius;
    parts.wheelWidth = tyreWidth;
    parts.mainMaterial = paint;

    const float floor = std::min(radius * 0.6f, height * 0.4f);
    // The body carries the bumpers, as the styled look's does.
    engine::Node* body = engine::Node::Create(CarStyling::kChassis, &root);
    glm::vec3 bodySize(width, height - floor, length);
    glm::vec3 bodyCentre(0, floor + bodySize.y * 0.5f, 0);
    parts.body = body;
    auto bodyMesh = DividedBox(bodySize, bodyCentre, 0.25f);
    DecalMapping::ForBox(bodySize, bodyCentre).Apply(*bodyMesh, 0);
    parts.bodyRenderer = AddRenderer(body, std::move(bodyMesh), paint);
    parts.bodyBounds = engine::Bounds(bodyCentre, bodySize);

    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        bool front = i < 2, left = i % 2 == 0;
        glm::vec3 at(left ? -track * 0.5f : track * 0.5f, radius,
                     front ? wheelBase * 0.5f : -wheelBase * 0.5f);
        engine::Node* wheel = engine::Node::Create(names[i], &root);
        wheel->transform().SetLocalPosition(at);
        // The built-in cylinder stands along Y; wheels turn about X.
        glm::quat sideways = engine::math::AngleAxis(90, {0, 0, 1});
        engine::Node* rimNode = engine::Node::Create("Rim", wheel);
        rimNode->transform().SetLocalRotation(sideways);
        AddRenderer(rimNode, engine::MeshBuilder::Cylinder(radius * 0.62f, tyreWidth * 1.02f, 12),
                    rim);
        engine::Node* disc = engine::Node::Create("Disc", rimNode);
        AddRenderer(disc, engine::MeshBuilder::Cylinder(radius * 0.45f, tyreWidth * 0.3f, 12),
                    trim);
        engine::Node* tyre = engine::Node::Create("Tyre", wheel);
        tyre->transform().SetLocalRotation(sideways);
        AddRenderer(tyre, engine::MeshBuilder::Cylinder(radius, tyreWidth, 16), rubber);
        parts.wheels[i] = wheel;
        parts.wheelPositions[i] = at;
    }

    const float bumperHeight = std::min(0.3f, bodySize.y * 0.35f);
    for (int end = 0; end < 2; ++end) {
        float z = (end == 0 ? 1 : -1) * (length * 0.5f + 0.06f);
        engine::Node* bumper = engine::Node::Create(end == 0 ? "BumperFront" : "BumperRear", body);
        bumper->transform().SetLocalPosition({0, floor + bumperHeight * 0.5f, z});
        AddRenderer(bumper, engine::MeshBuilder::Box({width * 0.96f, bumperHeight, 0.14f}), trim);
        parts.detachables.push_back(bumper);
    }
    return parts;
}

}  // namespace vehicle
