#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "game/level/LevelTemplate.h"

namespace engine {
class Camera;
class Material;
class Node;
class SplineMeshGenerator;
}  // namespace engine

namespace game {

class WaterFoamCapture;

/// The look and the living parts of a level's world: each track piece's material with the
/// controllers that colour it, walls to the ground, the sea with its foam, wind turbines and
/// hanging chains. Shared by the levels, the test drive and the home park.
class WorldDressing {
public:
    /// Gives a freshly made track piece (CourseBuilder::AddTrack's node, before its first
    /// rebuild) its material and controllers; a road piece with a finite `wallDepth` also gets
    /// its outer walls dropped to that world height, with end caps that the car collides with.
    static void DressTrack(engine::Node& piece, CoursePiece::Kind kind, const glm::vec4& tint,
                           float wallDepth);
    /// Whether `piece` of `level` drops its walls: a road piece named in the level's wallDrop,
    /// or any road without a loop when it says true.
    static bool DropsWalls(const LevelTemplate& level, const CoursePiece& piece);
    /// Whether a piece of the level's scenery stands where the level's sea would drown it: a
    /// tree with its foot under the water (rocks and towers stand out of a sea as well).
    static bool UnderTheSea(const LevelTemplate& level, const SceneryItem& item);

    /// A sea of `size` metres square centred on `centre` at the water's height, with its foam
    /// capture (high quality only) following the main camera; returns the sea's node.
    static engine::Node* AddWater(const WaterLook& water, const glm::vec3& centre, float size,
                                  engine::Node* parent);
    /// A wind turbine whose blades physics turns; when `foam` is set (a turbine standing in
    /// the sea), a ring of foam round its foot at `waterHeight`.
    static engine::Node* AddTurbine(const TurbinePlace& place, engine::Node* parent,
                                    WaterFoamCapture* foam = nullptr, float waterHeight = 0);
    /// A boat sailing round the foot of turbine `around` on the sea, throwing spray by the
    /// distance it sails and, with `foam`, trailing foam.
    static engine::Node* AddBoat(const TurbinePlace& around, const WaterLook& water,
                                 engine::Node* parent, WaterFoamCapture* foam = nullptr);
    /// A chain hanging from a gantry at `place.anchor`, holding its weight; the links are on
    /// ChainLayer() for the pointer tool.
    static engine::Node* AddChain(const ChainPlace& place, engine::Node* parent);
    /// A beam from `from` to `to` (world, level with each other) on two posts 9 m tall.
    static engine::Node* AddGantry(const glm::vec3& from, const glm::vec3& to,
                                   engine::Node* parent);
    /// The physics layer of chain links.
    static int ChainLayer();
    /// The water, turbines and chains of `level` under `root`.
    static void AddWorld(const LevelTemplate& level, engine::Node* root);
};

}  // namespace game
