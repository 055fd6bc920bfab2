#include "engine/physics/ShapeFactory.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/core/Log.h"
#include "engine/core/MeshData.h"
#include "engine/physics/BulletMath.h"

namespace engine {
namespace {

constexpr float kMinSize = 0.001f;  // metres; thinner shapes are grown to this
constexpr float kPi = 3.14159265358979f;
// Bullet keeps a collision margin inside boxes; thin ones get a smaller one so the margin
// never exceeds half their thickness.
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.01f;

// Negative sizes count as their absolute value: -2 gives 2, while 0 and NaN both give 0.001.
float Sane(float v, const char* what) {
    if (!std::isfinite(v)) {
        Log::WarningOnce(std::string("physics shape ") + what, "Collider: ", what,
                         " is not a number; using ", kMinSize);
        return kMinSize;
    }
    v = std::fabs(v);
    return std::max(v, kMinSize);
}

glm::vec3 Sane(glm::vec3 v, const char* what) {
    return {Sane(v.x, what), Sane(v.y, what), Sane(v.z, what)};
}

glm::vec3 SaneCenter(glm::vec3 c) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(c[i])) {
            Log::WarningOnce("physics shape center", "Collider: centre is not a number");
            c[i] = 0;
        }
    return c;
}

std::unique_ptr<btCollisionShape> Capsule(int direction, float radius, float cylinder) {
    switch (direction) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

void BuildMesh(ColliderPart& part, const MeshData& mesh, glm::vec3 scale, bool convex) {
    ColliderPart::Prepared prepared = std::move(part.prepared);
    part.prepared = {};
    if (!convex && prepared.tree && prepared.mesh == &mesh && prepared.version == mesh.version() &&
        prepared.scale == scale) {
        part.tree = std::move(prepared.tree);
        part.leaf = part.tree->NewShape();
        return;
    }
    MeshTriangles triangles = ShapeFactory::Triangles(mesh, scale);
    if (convex) {
        const std::vector<float>& v = triangles.vertices;
        const std::size_t count = v.size() / 3;
        if (count < 4) {
            Log::WarningOnce("physics hull " + mesh.name(), "MeshCollider: mesh '", mesh.name(),
                             "' has too few vertices for a convex hull");
            return;
        }
        auto hull = std::make_unique<btConvexHullShape>();
        for (std::size_t i = 0; i < count; ++i)
            hull->addPoint(btVector3(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(kHullMargin);
        part.leaf = std::move(hull);
        return;
    }
    if (triangles.indices.empty()) {
        Log::WarningOnce("physics trimesh " + mesh.name(), "MeshCollider: mesh '", mesh.name(),
                         "' has no triangles");
        return;
    }
    // Meshes made again with the same triangles (a level's retry or reload) share one tree.
    part.tree = MeshTreeCache::Acquire(std::move(triangles));
    part.leaf = part.tree->NewShape();
}

}  // namespace

MeshTriangles ShapeFactory::Triangles(const MeshData& mesh, glm::vec3 scale) {
    MeshTriangles out;
    const auto& positions = mesh.positions;
    const std::size_t count = positions.size();
    out.vertices.reserve(count * 3);
    for (const glm::vec3& p : positions) {
        glm::vec3 s = p * scale;
        bool finite = std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z);
        out.vertices.push_back(finite ? s.x : 0);
        out.vertices.push_back(finite ? s.y : 0);
        out.vertices.push_back(finite ? s.z : 0);
    }
    std::size_t dropped = 0;
    const auto& idx = mesh.indices;
    out.indices.reserve(idx.size() - idx.size() % 3);
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        if (idx[t] >= count || idx[t + 1] >= count || idx[t + 2] >= count) {
            ++dropped;
            continue;
        }
        out.indices.push_back(static_cast<int>(idx[t]));
        out.indices.push_back(static_cast<int>(idx[t + 1]));
        out.indices.push_back(static_cast<int>(idx[t + 2]));
    }
    if (dropped > 0)
        Log::WarningOnce("physics mesh indices " + mesh.name(), "MeshCollider: mesh '", mesh.name(),
                         "' has ", dropped, " triangles past its vertex list");
    return out;
}

void ShapeFactory::Build(ColliderPart& part, bool convexOnly) {
    part.leaf.reset();
    part.tree.reset();
    // A tree fetched ahead is for the triangle mesh built below, never for a later rebuild.
    struct DropPrepared {
        ColliderPart& part;
        ~DropPrepared() { part.prepared = {}; }
    } dropPrepared{part};
    part.volume = 0;
    const ColliderShape& d = part.desc;
    glm::vec3 scale = glm::abs(part.scale);
    part.leafOffset = SaneCenter(d.center) * part.scale;
    switch (d.kind) {
        case ColliderShape::Kind::None:
            break;
        case ColliderShape::Kind::Box: {
            glm::vec3 half = Sane(d.size * scale, "box size") * 0.5f;
            auto box = std::make_unique<btBoxShape>(bt::ToBt(half));
            float smallest = std::min({half.x, half.y, half.z});
            box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
            part.volume = 8.0f * half.x * half.y * half.z;
            part.leaf = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere: {
            float r = Sane(d.radius, "sphere radius") * std::max({scale.x, scale.y, scale.z});
            part.leaf = std::make_unique<btSphereShape>(r);
            part.volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ColliderShape::Kind::Capsule: {
            int dir = d.direction;
            if (dir < 0 || dir > 2) {
                Log::WarningOnce("physics capsule direction", "CapsuleCollider: direction ", dir,
                                 " is not 0, 1 or 2; using 1 (Y)");
                dir = 1;
            }
            float across = dir == 0   ? std::max(scale.y, scale.z)
                           : dir == 1 ? std::max(scale.x, scale.z)
                                      : std::max(scale.x, scale.y);
            float r = Sane(d.radius, "capsule radius") * across;
            float h = Sane(d.height, "capsule height") * scale[dir];
            float cylinder = std::max(h - 2.0f * r, 0.0f);
            part.leaf = Capsule(dir, r, cylinder);
            part.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ColliderShape::Kind::ConvexMesh:
        case ColliderShape::Kind::TriangleMesh: {
            if (!d.mesh) break;
            bool convex = convexOnly || d.kind == ColliderShape::Kind::ConvexMesh;
            BuildMesh(part, *d.mesh, part.scale, convex);
            if (part.leaf) {
                btVector3 lo, hi;
                part.leaf->getAabb(btTransform::getIdentity(), lo, hi);
                btVector3 size = hi - lo;
                part.volume = std::max(size.x(), kMinSize) * std::max(size.y(), kMinSize) *
                              std::max(size.z(), kMinSize);
            }
            break;
        }
    }
    if (part.leaf) part.leaf->setUserPointer(&part);
}

glm::vec3 ShapeFactory::LeafInertia(const ColliderPart& part, float mass) {
    if (!part.leaf) return glm::vec3(0);
    btVector3 inertia(0, 0, 0);
    if (part.leaf->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        // Triangle meshes only ride kinematic bodies; their box stands in.
        btVector3 lo, hi;
        part.leaf->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 s = hi - lo;
        // The solid box formula: mass 12 and sides 1, 2 and 3 give (13, 10, 5).
        inertia = btVector3(s.y() * s.y() + s.z() * s.z(), s.x() * s.x() + s.z() * s.z(),
                            s.x() * s.x() + s.y() * s.y()) *
                  (mass / 12.0f);
    } else {
        // This inertia is about the leaf's own origin; leafOffset is not included.
        part.leaf->calculateLocalInertia(mass, inertia);
    }
    return bt::ToGlm(inertia);
}

}  // namespace engine
