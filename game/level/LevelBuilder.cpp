#include "game/level/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/spline/Spline.h"
#include "engine/spline/TrackPath.h"
#include "game/level/CarVolumeCheckPoint.h"
#include "game/level/CarVolumeFinishArea.h"
#include "game/level/CarVolumeSlowdown.h"
#include "game/level/CarVolumeWin.h"
#include "game/level/CourseBuilder.h"
#include "game/level/CourseEdge.h"
#include "game/level/TrackController.h"
#include "game/level/WorldDressing.h"
#include "game/profile/FallBreakLevelController.h"
#include "game/visuals/MaterialControllers.h"

#include "game/level/fallbreak/FallBreakPropBuilder.h"

namespace game {
namespace {

using engine::Node;

/// A ring standing in the XY plane, `radius` to the tube's centre.
std::shared_ptr<engine::Mesh> RingMesh(float radius, float tube, int segments = 32, int sides = 8) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    const float tau = glm::two_pi<float>();
    // Both loops run one past their count, so the seam has its own vertices and the index loop
    // never has to wrap. The defaults give 33 rows of 9, or 297 vertices.
    for (int i = 0; i <= segments; ++i) {
        float a = tau * static_cast<float>(i) / static_cast<float>(segments);
        glm::vec3 centre{std::cos(a) * radius, std::sin(a) * radius, 0};
        glm::vec3 out{std::cos(a), std::sin(a), 0};
        for (int k = 0; k <= sides; ++k) {
            float b = tau * static_cast<float>(k) / static_cast<float>(sides);
            // The normal turns in the plane of the outward direction and Z: at b = 0 it points
            // away from the ring's centre, a quarter turn later along +Z.
            glm::vec3 n = out * std::cos(b) + glm::vec3(0, 0, 1) * std::sin(b);
            positions.push_back(centre + n * tube);
            normals.push_back(n);
        }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(sides + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(sides); ++k) {
            // Each quad joins two neighbouring rows and is split into two triangles. With 9
            // vertices per row, i = 1 and k = 2 give a = 11 and b = 20, so the triangles are 11,
            // 20, 12 and 12, 20, 21.
            std::uint32_t a = i * row + k, b = (i + 1) * row + k;
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return engine::MeshBuilder::FromData(std::move(positions), std::move(indices),
                                         std::move(normals));
}

// Makes a new material on each call, so changing the colour of one checkpoint's ring leaves the
// others alone.
std::shared_ptr<engine::Material> Glow(const std::string& name, const glm::vec4& colour) {
    auto m = std::make_shared<engine::Material>("Unlit", name);
    m->SetColor(colour);
    m->SetBlendMode(engine::BlendMode::Alpha);
    m->SetRenderQueue(3000);
    return m;
}

/// Chevrons painted on the road where the way on needs the throttle held: on the run-up to
/// a jump's lip and to a loop, so a player knows to keep the foot down.
void AddSpeedArrows(const LevelTemplate& level, Node* parent) {
    constexpr float kBefore[] = {70, 52, 34};
    auto paint = Glow("SpeedArrow", {1.0f, 0.82f, 0.1f, 0.95f});
    auto arm = engine::MeshBuilder::Box({0.5f, 0.04f, 2.8f});
    Node* arrows = nullptr;
    for (std::size_t p = 0; p < level.pieces.size(); ++p) {
        engine::Spline spline = CourseBuilder::LayPath(level.pieces[p]).ToSpline();
        const float length = spline.length();
        if (!(length > 0)) continue;
        // Where a run-up ends: a loop's foot, and the end of a piece a gap follows.
        std::vector<float> ends;
        bool upright = true;
        for (float d = 0; d <= length; d += 1.0f) {
            const bool over = spline.EvaluateAtDistance(d).up.y < 0.5f;
            // The foot of the loop is about a quarter turn before the road stands on end.
            if (over && upright) ends.push_back(std::max(0.0f, d - 20.0f));
            upright = !over;
        }
        if (p + 1 < level.pieces.size() &&
            glm::distance(level.pieces[p + 1].start, spline.EvaluateAtDistance(length).position) >
                2.0f)
            ends.push_back(length);
        for (float end : ends) {
            for (float before : kBefore) {
                if (end - before < 0) continue;
                engine::SplineSample s = spline.EvaluateAtDistance(end - before);
                if (s.up.y < 0.9f) continue;
                if (!arrows) arrows = Node::Create("SpeedArrows", parent);
                Node* chevron = Node::Create("SpeedArrow", arrows);
                chevron->transform().SetPositionAndRotation(s.position + s.up * 0.06f,
                                                            s.rotation());
                for (float side : {-1.0f, 1.0f}) {
                    Node* a = Node::Create("Arm", chevron);
                    a->transform().SetLocalPosition({side * 0.85f, 0, 0});
                    // The two arms meet ahead: a chevron pointing the way on.
                    a->transform().SetLocalEulerAngles({0, -side * 35.0f, 0});
                    auto* r = a->AddComponent<engine::MeshRenderer>();
                    r->mesh = arm;
                    r->SetSharedMaterial(paint);
                }
            }
        }
    }
}

// The pose is set in world space, so it holds whatever the parent's pose. The box is centred on
// the position, whereas a checkpoint's box stands on it.
Node* AddVolume(const std::string& name, const VolumeBox& v, Node* parent) {
    Node* n = Node::Create(name, parent);
    n->transform().SetPosition(v.position);
    n->transform().SetEulerAngles({0, v.yaw, 0});
    n->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) {
        c.size = v.size;
        c.isTrigger = true;
    });
    return n;
}

}  // namespace

Node* LevelBuilder::AddCheckpoint(const CheckpointPlace& place, int order, Node* parent) {
    // The order counts from zero and the name from one: order 0 becomes "CheckPoint1".
    Node* n = Node::Create("CheckPoint" + std::to_string(order + 1), parent);
    n->transform().SetPosition(place.position);
    n->transform().SetEulerAngles({0, place.yaw, 0});
    float half = place.size.x * 0.5f;

    // The ring stands across the road: its plane is the node's XY plane.
    Node* ring = Node::Create("Ring", n);
    ring->transform().SetLocalPosition({0, place.size.y * 0.5f - 0.5f, 0});
    auto* ringRenderer = ring->AddComponent<engine::MeshRenderer>();
    // The larger half extent is the radius, so the ring spans the trigger both ways. A place 12
    // wide and 7 high gets radius 6 round a centre at height 3, so the ring dips 3 below the node.
    ringRenderer->mesh = RingMesh(std::max(half, place.size.y * 0.5f), 0.35f);
    ringRenderer->SetSharedMaterial(Glow("CheckpointRing", {1.0f, 0.78f, 0.1f, 0.85f}));

    Node* sign = Node::Create("Sign", n);
    sign->transform().SetLocalPosition({0, place.size.y + 0.8f, 0});
    auto* signRenderer = sign->AddComponent<engine::MeshRenderer>();
    signRenderer->mesh = engine::MeshBuilder::Box({4.0f, 1.2f, 0.2f});
    signRenderer->SetSharedMaterial(Glow("CheckpointSign", {0.1f, 0.85f, 1.0f, 0.9f}));

    n->AddComponentWith<engine::BoxCollider>([&](engine::BoxCollider& c) {
        c.size = place.size;
        // Raised by half its height, so the trigger stands on the place: a height of 7 covers 0 to
        // 7 above it.
        c.center = {0, place.size.y * 0.5f, 0};
        c.isTrigger = true;
    });
    n->AddComponentWith<CarVolumeCheckPoint>([&](CarVolumeCheckPoint& cp) {
        cp.ringRenderer = ringRenderer;
        cp.signRenderer = signRenderer;
    });
    return n;
}

Node* LevelBuilder::Build(const LevelTemplate& level, Node* parent) {
    Node* root = Node::Create("Level " + level.name, parent);
    if (level.mode == GameMode::FallBreak) {
        root->AddComponentWith<FallBreakLevelController>(
            [&](FallBreakLevelController& c) { c.scoreRequire = level.scoreRequire; });
    }

    CourseBuilder::ApplySky(level.sky);
    // The ground spreads round the spawn point, far past the fog.
    CourseBuilder::AddGround(level.spawn, 4000, level.groundHeight, level.sky.ground, root);

    Node* course = Node::Create("Course", root);
    for (const CoursePiece& piece : level.pieces)
        CourseBuilder::AddPiece(piece, course,
                                WorldDressing::DropsWalls(level, piece)
                                    ? level.groundHeight
                                    : std::numeric_limits<float>::quiet_NaN());
    for (const BlockPiece& block : level.blocks) CourseBuilder::AddBlock(block, course);

    AddSpeedArrows(level, course);

    if (level.edge > 0) {
        // Off the course on the open ground: back to the last checkpoint.
        auto* edge = course->AddComponent<CourseEdge>();
        edge->margin = level.edge;
        for (const CoursePiece& piece : level.pieces) {
            engine::Spline spline = CourseBuilder::LayPath(piece).ToSpline();
            const float length = spline.length();
            if (!(length > 0)) continue;
            for (float d = 0;; d = std::min(length, d + 2.0f)) {
                engine::SplineSample s = spline.EvaluateAtDistance(d);
                edge->course.push_back({s.position, s.forward});
                if (d >= length) break;
            }
        }
    }

    Node* scenery = Node::Create("Scenery", root);
    for (const SceneryItem& item : level.scenery)
        if (!WorldDressing::UnderTheSea(level, item)) CourseBuilder::AddScenery(item, scenery);
    WorldDressing::AddWorld(level, root);

    // The checkpoints are built inactive under their list, so the list wakes first and decides
    // which of them to show.
    Node* checkpoints = Node::Create("Checkpoints", root);
    checkpoints->SetActive(false);
    for (std::size_t k = 0; k < level.checkpoints.size(); ++k)
        AddCheckpoint(level.checkpoints[k], static_cast<int>(k), checkpoints);
    checkpoints->AddComponentWith<TrackController>(
        [&](TrackController& t) { t.checkpoint = checkpoints; });
    checkpoints->SetActive(true);

    Node* finish = AddVolume("Finish", level.finish, root);
    // A banner over the line, to see it coming.
    {
        Node* banner = Node::Create("FinishBanner", finish);
        banner->transform().SetLocalPosition({0, level.finish.size.y * 0.5f + 0.6f, 0});
        auto* r = banner->AddComponent<engine::MeshRenderer>();
        glm::vec3 size = level.finish.size;
        r->mesh = engine::MeshBuilder::Box({std::max(size.x, size.z), 1.2f, 0.4f});
        if (size.z > size.x) banner->transform().SetLocalEulerAngles({0, 90, 0});
        r->SetSharedMaterial(CourseBuilder::Lit("FinishBanner", {0.95f, 0.95f, 0.95f, 1}));
        // The banner glows through white, gold and sky blue, to catch the eye from afar.
        banner->AddComponentWith<MPCAnimateColor>([&](MPCAnimateColor& a) {
            a.property = "_EmissionColor";
            a.duration = 0.8f;
            a.meshRenderer = r;
            a.colors = {{0.05f, 0.05f, 0.05f, 1}, {0.45f, 0.32f, 0.0f, 1}, {0.0f, 0.25f, 0.45f, 1}};
        });
    }
    Node* fxWin = Node::Create("FxFinish", finish);
    fxWin->SetActive(false);
    finish->AddComponentWith<CarVolumeWin>([&](CarVolumeWin& w) { w.fx_explosion = fxWin; });

    if (level.finishArea.size.x > 0 && level.finishArea.size.y > 0 && level.finishArea.size.z > 0) {
        Node* area = AddVolume("FinishArea", level.finishArea, root);
        area->AddComponent<CarVolumeFinishArea>();
    }

    for (std::size_t i = 0; i < level.slowdowns.size(); ++i) {
        Node* v = AddVolume("Slowdown" + std::to_string(i + 1), level.slowdowns[i], root);
        Node* go = Node::Create("SlowdownEffect", v);
        go->SetActive(false);
        v->AddComponentWith<CarVolumeSlowdown>([&](CarVolumeSlowdown& s) { s.go = go; });
    }

    if (!level.props.empty()) {
        Node* props = Node::Create("Props", root);
        for (const auto& prop : level.props) {
            // Barrel stacks at the finish hang under its volume, whose explosion their first hit
            // sets off; their position stays a world one like every prop's.
            bool atFinish = false;
            if (prop.is_object())
                if (auto it = prop.find("atFinish"); it != prop.end() && it->is_boolean())
                    atFinish = it->get<bool>();
            Node* built = BuildFallBreakProp(prop, atFinish ? finish : props);
            if (built && atFinish) {
                built->transform().SetPosition(built->transform().localPosition());
                built->transform().SetEulerAngles(built->transform().localEulerAngles());
            }
        }
    }
    return root;
}

}  // namespace game
