#include "vehicle/look/CarStyling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "vehicle/core/CarController.h"
#include "vehicle/core/CarDamage.h"
#include "vehicle/look/CarPartMeshes.h"
#include "vehicle/look/DecalPatterns.h"
#include "vehicle/look/WheelStyles.h"

namespace vehicle {
namespace {

constexpr const char* kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
constexpr float kMaxLift = 0.1f;
// Different cars share wheel meshes of the same style and size; a garage full of cars
// stays far below this.
constexpr std::size_t kMeshCacheSize = 96;

int IndexIn(const std::vector<std::string>& ids, std::string_view id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

/// What the styling put on a car, kept on its root so a later call knows where it started.
class CarStyleState : public engine::Component {
public:
    int rim = 0;
    int tyre = 0;
    float lift = 0;
    /// The wheels' rest positions and suspension mounts at lift 0, taken before the first
    /// lift.
    bool haveRest = false;
    std::array<glm::vec3, 4> rest{};
    std::array<glm::vec3, 4> mount{};
};

CarStyleState& State(engine::Node& root) {
    auto* s = root.GetComponent<CarStyleState>();
    return s ? *s : *root.AddComponent<CarStyleState>();
}

enum class Part { Rim, Disc, Tyre };

std::shared_ptr<engine::Mesh> CachedMesh(Part part, int style, float radius, float width) {
    using Key = std::tuple<int, int, float, float>;
    static std::map<Key, std::shared_ptr<engine::Mesh>> cache;
    const Key key{static_cast<int>(part), style, radius, width};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() >= kMeshCacheSize) cache.clear();
    const float rimRadius = CarPartMeshes::RimRadius(radius);
    std::shared_ptr<engine::Mesh> mesh;
    switch (part) {
        case Part::Rim:
            mesh = WheelStyles::Rim(style, rimRadius, width);
            break;
        case Part::Disc:
            mesh = CarPartMeshes::BrakeDisc(rimRadius, width);
            break;
        case Part::Tyre:
            mesh = WheelStyles::Tyre(style, radius, width);
            break;
    }
    cache.emplace(key, mesh);
    return mesh;
}

/// The wheel's radius and width: the physics' when the car has it, else the tyre's model.
bool WheelSize(engine::Node& root, int index, engine::Node& tyre, float& radius, float& width) {
    if (auto* car = root.GetComponent<CarController>();
        car && index < static_cast<int>(car->wheels.size())) {
        radius = car->wheels[static_cast<std::size_t>(index)].radius;
        width = car->wheels[static_cast<std::size_t>(index)].width;
        return radius > 0 && width > 0;
    }
    auto* r = tyre.GetComponent<engine::MeshRenderer>();
    if (!r || !r->mesh || r->mesh->vertexCount() == 0) return false;
    // The model as it sits in the wheel: the placeholder stands its cylinder on its side.
    const glm::mat4 local = glm::mat4_cast(tyre.transform().localRotation()) *
                            glm::scale(glm::mat4(1), tyre.transform().localScale());
    const engine::Bounds b = r->mesh->bounds().Transformed(local);
    radius = std::max(b.extents.y, b.extents.z);
    width = 2.0f * b.extents.x;
    return radius > 0 && width > 0;
}

/// The first material of a renderer, for a part about to get a new mesh.
std::shared_ptr<engine::Material> FirstMaterial(engine::Node& n) {
    auto* r = n.GetComponent<engine::MeshRenderer>();
    return r ? r->sharedMaterial() : nullptr;
}

void SetMesh(engine::Node& n, std::shared_ptr<engine::Mesh> mesh,
             std::shared_ptr<engine::Material> material) {
    auto* r = n.GetComponent<engine::MeshRenderer>();
    if (!r) r = n.AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    if (material) {
        if (r->sharedMaterials.empty())
            r->sharedMaterials.push_back(std::move(material));
        else
            r->sharedMaterials[0] = std::move(material);
    }
}

}  // namespace

const std::vector<std::string>& CarStyling::RimIds() {
    static const std::vector<std::string> ids = {"Rim_010", "Rim_020", "Rim_030", "Rim_040",
                                                 "Rim_050", "Rim_060", "Rim_070"};
    return ids;
}

const std::vector<std::string>& CarStyling::TyreIds() {
    static const std::vector<std::string> ids = {"Tire_010", "Tire_020", "Tire_030", "Tire_040",
                                                 "Tire_050"};
    return ids;
}

const std::vector<std::string>& CarStyling::DecalIds() {
    static const std::vector<std::string> ids = {"Decal_01", "Decal_02", "Decal_03",
                                                 "Decal_04", "Decal_05", "Decal_06",
                                                 "Decal_07", "Decal_08", "Decal_09"};
    return ids;
}

const std::vector<std::string>& CarStyling::RimNames() {
    static const std::vector<std::string> names = {
        "Five spoke", "Multi spoke", "Cross spoke", "Solid dish", "Split six", "Turbine", "Steel"};
    return names;
}

const std::vector<std::string>& CarStyling::TyreNames() {
    static const std::vector<std::string> names = {"Street", "Slick", "Off-road", "Whitewall",
                                                   "Racing stripe"};
    return names;
}

const std::vector<std::string>& CarStyling::DecalNames() {
    static const std::vector<std::string> names = {
        "Racing stripes", "Pin stripes",   "Flames", "Race number", "Checkered band",
        "Lightning bolt", "Tiger stripes", "Swoosh", "Stars"};
    return names;
}

int CarStyling::RimIndex(std::string_view id) {
    return IndexIn(RimIds(), id);
}

int CarStyling::TyreIndex(std::string_view id) {
    return IndexIn(TyreIds(), id);
}

int CarStyling::DecalIndex(std::string_view id) {
    return IndexIn(DecalIds(), id);
}

std::shared_ptr<engine::Texture2D> CarStyling::DecalTexture(int decal) {
    static std::shared_ptr<engine::Texture2D> empty;
    static std::array<std::shared_ptr<engine::Texture2D>, DecalPatterns::kCount> made;
    if (decal == -1) {
        if (!empty) empty = DecalPatterns::MakeEmpty();
        return empty;
    }
    if (decal < 0 || decal >= DecalPatterns::kCount) return nullptr;
    auto& t = made[static_cast<std::size_t>(decal)];
    if (!t) t = DecalPatterns::Make(decal);
    return t;
}

std::shared_ptr<engine::Material> CarStyling::MakePaint(const glm::vec4& colour) {
    auto m = std::make_shared<engine::Material>("CarPaint", "Paint");
    m->SetColor(kMainColor, colour);
    m->SetTexture(kMainTex, DecalTexture(-1));
    return m;
}

std::vector<std::pair<engine::MeshRenderer*, int>> CarStyling::PaintSlots(engine::Node& carRoot) {
    std::vector<std::pair<engine::MeshRenderer*, int>> out;
    for (engine::MeshRenderer* r : carRoot.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const int slots = std::min(r->mesh ? r->mesh->subMeshCount() : 0,
                                   static_cast<int>(r->sharedMaterials.size()));
        for (int s = 0; s < slots; ++s) {
            const engine::Material* m = r->sharedMaterials[static_cast<std::size_t>(s)].get();
            if (m && m->shaderName() == kPaintShader) out.emplace_back(r, s);
        }
    }
    return out;
}

void CarStyling::SetPaint(engine::Node& carRoot, const glm::vec4& paint, int decal,
                          const glm::vec4& decalColour) {
    static const int kMain = engine::Shader::PropertyToID(kMainColor);
    static const int kDecal = engine::Shader::PropertyToID(kDecalColor);
    static const int kMask = engine::Shader::PropertyToID(kMainTex);
    std::shared_ptr<engine::Texture2D> mask = DecalTexture(decal);
    if (!mask) mask = DecalTexture(-1);
    engine::MaterialPropertyBlock block;
    for (auto [renderer, slot] : PaintSlots(carRoot)) {
        renderer->GetPropertyBlock(block, slot);
        block.SetColor(kMain, paint);
        block.SetColor(kDecal, decalColour);
        block.SetTexture(kMask, mask);
        renderer->SetPropertyBlock(block, slot);
    }
}

void CarStyling::SetWheels(engine::Node& carRoot, int rim, int tyre) {
    if (rim < 0 || rim >= WheelStyles::kRimCount) rim = 0;
    if (tyre < 0 || tyre >= WheelStyles::kTyreCount) tyre = 0;
    const glm::quat half = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        engine::Node* wheel = carRoot.Find(kWheelNames[i]);
        if (!wheel || wheel->childCount() < 2) continue;
        engine::Node* rimNode = wheel->GetChild(0);
        engine::Node* tyreNode = wheel->GetChild(1);
        float radius = 0, width = 0;
        if (!WheelSize(carRoot, i, *tyreNode, radius, width)) continue;
        any = true;
        const bool left = i == 0 || i == 2;
        // The models show their outer face along +X; the left wheels turn theirs round.
        const glm::quat turn = left ? half : glm::quat(1, 0, 0, 0);
        SetMesh(*rimNode, CachedMesh(Part::Rim, rim, radius, width), FirstMaterial(*rimNode));
        rimNode->transform().SetLocalPosition(glm::vec3(0));
        rimNode->transform().SetLocalRotation(turn);
        if (rimNode->childCount() > 0) {
            engine::Node* disc = rimNode->GetChild(0);
            SetMesh(*disc, CachedMesh(Part::Disc, 0, radius, width), FirstMaterial(*disc));
            disc->transform().SetLocalPosition(glm::vec3(0));
            disc->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        }
        SetMesh(*tyreNode, CachedMesh(Part::Tyre, tyre, radius, width), FirstMaterial(*tyreNode));
        tyreNode->transform().SetLocalPosition(glm::vec3(0));
        tyreNode->transform().SetLocalRotation(turn);
        auto* tr = tyreNode->GetComponent<engine::MeshRenderer>();
        if (WheelStyles::TyreHasBand(tyre)) {
            if (tr->sharedMaterials.size() < 2) tr->sharedMaterials.resize(2);
            auto& band = tr->sharedMaterials[1];
            if (!band || band->name() != "TyreBand") {
                band = std::make_shared<engine::Material>("Lit", "TyreBand");
                band->EnableKeyword("VERTEX_COLOR");
            }
            band->SetColor(WheelStyles::TyreBandColor(tyre));
        } else if (tr->sharedMaterials.size() > 1) {
            tr->sharedMaterials.resize(1);
        }
    }
    if (!any) return;
    CarStyleState& s = State(carRoot);
    s.rim = rim;
    s.tyre = tyre;
}

std::pair<int, int> CarStyling::Wheels(const engine::Node& carRoot) {
    const auto* s = carRoot.GetComponent<CarStyleState>();
    return s ? std::make_pair(s->rim, s->tyre) : std::make_pair(0, 0);
}

void CarStyling::SetLift(engine::Node& carRoot, float metres) {
    const float lift = std::isfinite(metres) ? std::clamp(metres, 0.0f, kMaxLift) : 0.0f;
    CarStyleState& s = State(carRoot);
    auto* car = carRoot.GetComponent<CarController>();
    if (car && carRoot.GetComponent<CarDamage>()) {
        // A driveable car: the wheels hang lower on unchanged springs and the physics holds
        // the body that much higher.
        if (!s.haveRest) {
            for (std::size_t i = 0; i < car->wheels.size() && i < 4; ++i) {
                s.rest[i] = car->wheels[i].restPosition;
                s.mount[i] = car->wheels[i].mount;
            }
            s.haveRest = true;
        }
        const glm::vec3 down(0, lift, 0);
        for (std::size_t i = 0; i < car->wheels.size() && i < 4; ++i) {
            car->wheels[i].restPosition = s.rest[i] - down;
            car->wheels[i].mount = s.mount[i] - down;
        }
    } else if (engine::Node* chassis = Chassis(carRoot)) {
        chassis->transform().SetLocalPosition({0, lift, 0});
    }
    s.lift = lift;
}

float CarStyling::Lift(const engine::Node& carRoot) {
    const auto* s = carRoot.GetComponent<CarStyleState>();
    return s ? s->lift : 0.0f;
}

engine::Node* CarStyling::Chassis(engine::Node& carRoot) {
    return carRoot.Find(kChassis);
}

}  // namespace vehicle
