#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Node;
}

namespace game {

/// Builds one prop of a crash-mode level from its description and returns its root node (a
/// child of `parent`), with meshes, materials, colliders, bodies and the props' components.
/// A description that is not an object, has an unknown "type" or a malformed field it cannot
/// do without is skipped with one log line (null is returned); a malformed optional field
/// falls back to its default, also with one log line.
///
/// Every type takes "position" ([x, y, z] metres, the prop's foot on the ground, default
/// [0, 0, 0]), "yaw" (degrees about Y, default 0) and "name" (string, default the type).
/// Colours are [r, g, b] in 0..1. The types and their own fields, with defaults:
///
/// - "barrelStack": a pyramid of barrels (BarrelController, tag "Barrel", dynamic, asleep).
///     "rows" (int 1..6, 3): barrels in the bottom row, one fewer per row up; "radius" (0.45 m),
///     "height" (1.2 m), "mass" (25 kg), "color" ([0.9, 0.15, 0.1]). Every barrel hit switches
///     the chase camera off, so stacks belong at the end of the course; built under the finish
///     volume's node (CarVolumeWin), the first hit also sets off its explosion effect and pulls
///     the camera back.
/// - "figure": a ragdoll figure (EnemyController with an idle EnemyAnimator and a trigger).
///     "count" (int 1..12, 1) figures in a row along the prop's X axis, "spacing" (1.6 m),
///     "scale" (1, 0.5..3), "shirt" ([0.1, 0.5, 0.95]), "pants" ([0.15, 0.15, 0.2]),
///     "skin" ([0.95, 0.75, 0.55]), "mass" (70 kg, the whole figure).
/// - "explosive": an explosive crate on a static collider (ExplosionController).
///     "radius" (8 m), "power" (60000 N over one step), "size" (1.2 m cube edge),
///     "color" ([0.95, 0.8, 0.1]).
/// - "meteorites": a trigger box (MeteoriteTrigger) and the rocks it releases
///     (MeteoriteController, gravity off until they land). "triggerSize" ([12, 6, 4] m, centred
///     on position, raised by half its height), "rocks" (array of [x, y, z] offsets from
///     position in the prop's frame, default three rocks 40 m up ahead), "rockRadius" (1.5 m),
///     "mass" (400 kg), "color" ([0.45, 0.3, 0.25]).
/// - "breakable": a wall or pillar (BreakableObstacle, static) and its prepared pieces
///     (C_Fragments, inactive until it breaks). "size" ([4, 3, 0.6] m), "pieces" ([4, 3, 1]
///     pieces along x, y, z, each 1..8), "threshold" (25 m/s), "mass" (total of the pieces,
///     300 kg), "color" ([0.55, 0.55, 0.6]).
/// - "fragments": a pile of loose pieces (C_Fragments, asleep). "shape" ("wall", "pyramid" or
///     "grid"), "count" ([5, 4, 1] pieces along x, y, z; a pyramid narrows by one per layer),
///     "pieceSize" ([1, 1, 1] m), "mass" (20 kg each), "color" ([0.85, 0.5, 0.2]),
///     "kinematic" (false: the pieces hold still until something that is not a fragment
///     touches them).
/// - "obstacle": a heavy block (C_Obstable with its dynamic body). "size" ([2, 2, 2] m),
///     "mass" (500 kg), "isSleeping" (true), "points" (10), "obstacleName" ("Obstacle"),
///     "color" ([0.2, 0.7, 0.3]).
engine::Node* BuildFallBreakProp(const nlohmann::json& prop, engine::Node* parent);

}  // namespace game
