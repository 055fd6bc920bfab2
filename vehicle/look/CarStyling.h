#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Material;
class MeshRenderer;
class Node;
class Texture2D;
}  // namespace engine

namespace vehicle {

/// The styles a built car can be customized with after it is built: decals on the paint, rim and
/// tyre models on the wheels, and a lift of the body on its suspension. Works on any car made by
/// the car builder (styled or placeholder look), display car or driveable.
class CarStyling {
public:
    /// Style ids in catalogue order; an index below is a position in these lists.
    /// At least 6 rims ("Rim_010", "Rim_020", ...), 4 tyres ("Tire_010", ...) and 8 decals
    /// ("Decal_01", ...).
    static const std::vector<std::string>& RimIds();
    static const std::vector<std::string>& TyreIds();
    static const std::vector<std::string>& DecalIds();
    /// Player-facing names, same order ("Five spoke", "Racing stripes", ...).
    static const std::vector<std::string>& RimNames();
    static const std::vector<std::string>& TyreNames();
    static const std::vector<std::string>& DecalNames();
    /// Index of an id in its list; -1 when unknown.
    static int RimIndex(std::string_view id);
    static int TyreIndex(std::string_view id);
    static int DecalIndex(std::string_view id);

    /// Names of the paint material's colour properties and of the decal mask.
    static constexpr const char* kMainColor = "_MainColor";
    static constexpr const char* kDecalColor = "_DecalColor";
    static constexpr const char* kMainTex = "_MainTex";
    /// The paint's shader, and the child of a car's root that carries its body: the hull with
    /// the driver, and the hood, bumpers and spoiler under it.
    static constexpr const char* kPaintShader = "CarPaint";
    static constexpr const char* kChassis = "Body";

    /// The decal's coverage mask (alpha 0: paint, 1: decal colour), in the paint's decal UVs;
    /// one shared texture per decal, made on first use. Index -1 (no decal) gives the empty
    /// mask every paint material starts with. Null for an index out of range.
    static std::shared_ptr<engine::Texture2D> DecalTexture(int decal);
    /// A new paint material of this colour with the empty decal mask, as the car looks make.
    static std::shared_ptr<engine::Material> MakePaint(const glm::vec4& colour);

    /// Every renderer slot that draws the car's paint (body, hood, painted bumpers, spoiler),
    /// as (renderer, material slot); the colour overrides of the customization go there.
    static std::vector<std::pair<engine::MeshRenderer*, int>> PaintSlots(engine::Node& carRoot);

    /// Writes the paint colour, the decal's colour and its mask (index as DecalTexture; out of
    /// range: no decal) as overrides on every paint slot, leaving the shared material alone.
    static void SetPaint(engine::Node& carRoot, const glm::vec4& paint, int decal,
                         const glm::vec4& decalColour);

    /// Replaces the rim (child 0 of each wheel node, with its brake disc as its child 0) and the
    /// tyre (child 1) of the four wheels with the models of these styles, sized to the car's
    /// wheels and keeping their materials (a tyre with a sidewall band adds a second one for
    /// the band). An index out of range takes style 0.
    static void SetWheels(engine::Node& carRoot, int rim, int tyre);
    /// The rim and tyre styles the car's wheels wear now.
    static std::pair<int, int> Wheels(const engine::Node& carRoot);

    /// Raises the body `metres` above its stock ride height (0 stock; clamped to 0..0.1). A
    /// driveable car's wheels hang that much lower on their suspension, so the physics holds
    /// the body up; a display car's body nodes move up over its standing wheels. A car is
    /// driveable when the builder made it so (it has CarDamage).
    static void SetLift(engine::Node& carRoot, float metres);
    /// The lift set last (0 when never set).
    static float Lift(const engine::Node& carRoot);
    /// The node that carries a display car's body (everything but the wheels): the one the
    /// garage's suspension spring moves. SetLift puts it at the lift's height. Null for a car
    /// without one.
    static engine::Node* Chassis(engine::Node& carRoot);
};

}  // namespace vehicle
