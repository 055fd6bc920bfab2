#include "game/cameras/Shake.h"

#include <glm/glm.hpp>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace game {

void Shake::Update() {
    if (!start) return;
    start = false;
    StartRoutine(ShakeRoutine());
}

engine::Routine Shake::ShakeRoutine() {
    const glm::vec3 rest = transform().position();
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += static_cast<float>(engine::Time::deltaTime());
        float amplitude = curve.Evaluate(elapsed / duration);
        transform().SetPosition(rest + amplitude * engine::Random::Instance().insideUnitSphere());
        co_await engine::NextFrame();
    }
    transform().SetPosition(rest);
}

}  // namespace game
