#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Material;
class Mesh;
class Node;
class TrackPath;
}  // namespace engine

namespace game {

struct BlockPiece;
struct CoursePiece;
struct SceneryItem;
struct SkyLook;
struct TrackStep;

/// The pieces courses are made of, shared by the levels and the test drive: spline track
/// pieces with colliders of their own mesh, static or loose boxes, the world's look.
class CourseBuilder {
public:
    /// The road's surface height above the ground on flat courses (metres): its slab rests on
    /// the grass.
    static constexpr float kRoadHeight = 0.7f;
    /// Cars are placed this far above the road (metres): a longer drop is fast enough for the
    /// chase camera to take the fall as the way to look.
    static constexpr float kDropHeight = 0.15f;

    /// A lit material of one colour.
    static std::shared_ptr<engine::Material> Lit(const std::string& name, const glm::vec4& colour);
    /// A track piece laid from `sample` along `path`, with a static collider of the same mesh,
    /// under `parent` (a scene root when null). `dress`, when set, gets the piece before its
    /// mesh is first built (WorldDressing::DressTrack).
    static engine::Node* AddTrack(const std::string& name, const engine::TrackPath& path,
                                  std::shared_ptr<engine::Mesh> sample, int slicesPerMetre,
                                  const glm::vec4& tint, engine::Node* parent = nullptr,
                                  const std::function<void(engine::Node&)>& dress = {});
    /// A course piece of a level: its path laid from its steps, its kind's sample mesh, its
    /// kind's look; a road's outer walls reach down to `wallDepth` (world y) when finite.
    static engine::Node* AddPiece(const CoursePiece& piece, engine::Node* parent,
                                  float wallDepth = std::numeric_limits<float>::quiet_NaN());
    /// The piece's path, laid from its start through its steps.
    /// Moves `path` on by one step of a piece.
    static void Advance(engine::TrackPath& path, const TrackStep& step);
    static engine::TrackPath LayPath(const CoursePiece& piece);
    /// A box of renderer and collider of the same size; loose (with a rigid body) when
    /// `mass` > 0.
    static engine::Node* AddBlock(const std::string& name, const glm::vec3& size,
                                  const glm::vec3& position, float yaw,
                                  const std::shared_ptr<engine::Material>& material,
                                  engine::Node* parent = nullptr, float mass = 0);
    static engine::Node* AddBlock(const BlockPiece& block, engine::Node* parent);
    /// Fog, ambient light, sky colours and the sun (a new "Sun" node with shadows).
    static engine::Node* ApplySky(const SkyLook& sky);
    /// A ground of `size` metres square whose top is at `height`: a plane to see and a thick
    /// box to stand on (a trigger treats an endless plane as always touching).
    /// A tree, rock or tower: decoration with no collider.
    static engine::Node* AddScenery(const SceneryItem& item, engine::Node* parent);
    static engine::Node* AddGround(const glm::vec3& centre, float size, float height,
                                   const glm::vec4& colour, engine::Node* parent = nullptr);
};

}  // namespace game
