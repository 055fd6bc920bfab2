#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/GhostRun.h"

namespace engine {
class Material;
}

namespace game {

/// The best run's car driven again as a see-through copy: only the car's look (no body, no
/// collider, no trigger), so nothing collides with it, no ray sees it, and it never pushes the
/// player. Its pose follows the run's recorded poses at the player's run clock; it is hidden
/// while the player has the ghost switched off.
class GhostCar : public engine::Component {
public:
    /// Alpha the look is drawn with.
    static constexpr float kAlpha = 0.45f;
    /// Closer to the player's car than kFadeFar metres it fades, gone at kFadeNear, so it never
    /// hides the car; and the same nearer the chase camera than kCameraFadeFar (gone at
    /// kCameraFadeNear): a ghost just behind the car would fill the view from inside.
    static constexpr float kFadeNear = 2.5f;
    static constexpr float kFadeFar = 6.0f;
    static constexpr float kCameraFadeNear = 4.0f;
    static constexpr float kCameraFadeFar = 11.0f;

    /// Builds the look of the run's car under this node and keeps the run.
    void Show(GhostRun run);
    const GhostRun& run() const { return run_; }
    /// Puts the car where the run was `seconds` after its start, its front wheels turned as
    /// the driver steered and every wheel rolled by the way it went.
    void PlaceAt(double seconds);
    /// The alpha it is drawn with now (after the fade near the player's car).
    float alpha() const { return alpha_; }

    void LateUpdate() override;
    void DeclareRefs(engine::RefList& refs) override;

private:
    void SetAlpha(float alpha);
    void TurnWheels(double seconds, const glm::vec3& position, const glm::quat& rotation);

    GhostRun run_;
    bool built_ = false;
    float alpha_ = kAlpha;
    /// The see-through copies of the look's materials, with the alpha each was built with.
    std::vector<std::pair<std::shared_ptr<engine::Material>, float>> materials_;
    /// The look's wheel nodes (front left, front right, rear left, rear right; null when the
    /// look has none), their radius and the steering lock of the car's template.
    std::array<engine::Ref<engine::Node>, 4> wheels_;
    float wheelRadius_ = 0.33f;
    float maxSteerDegrees_ = 34;
    /// Degrees the wheels have rolled, and where the car was placed last.
    float spinDegrees_ = 0;
    glm::vec3 lastPosition_{0};
    bool placed_ = false;
};

}  // namespace game
