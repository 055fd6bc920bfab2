#include "game/visuals/Oscilation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace game {

void Oscilation::SetTarget(engine::Node* tg) {
    target = tg;
    const float anchorY = transform().position().y;
    prevPosY = anchorY;
    if (!tg) return;
    const float x = tg->transform().position().y - anchorY;
    E = 0.5f * k * x * x + 0.01f;
    direction = x <= 0 ? 1 : -1;
}

void Oscilation::Step(float dt) {
    engine::Node* follower = target.get();
    if (!follower) return;
    isIdle = false;
    const glm::vec3 anchor = transform().position();
    glm::vec3 p = follower->transform().position();
    const float a = p.y - anchor.y;
    float b = 2 * E - k * a * a;
    if (b < 0) {
        // Past the turning point: swing back.
        direction = -direction;
        b = -b;
    } else if (b < 0.001f) {
        isIdle = true;
    }
    const float v =
        static_cast<float>(direction) * std::sqrt(b / m) * std::clamp(1 - dt * drag, 0.0f, 1.0f);
    p.y += dt * v;
    follower->transform().SetPosition(p);
    const float d = anchor.y;
    const float delta = d - prevPosY;
    // A resting spring whose anchor moves starts off the way the anchor went.
    if (isIdle && delta != 0) direction = delta >= 0 ? 1 : -1;
    E = 0.5f * (k * (a - delta) * (a - delta) + m * v * v);
    prevPosY = d;
    if (E < kRestEnergy) follower->transform().SetPosition(anchor);
}

void Oscilation::Update() {
    Step(static_cast<float>(engine::Time::deltaTime()));
}

void Oscilation::DeclareRefs(engine::RefList& refs) {
    refs(target);
}

}  // namespace game
