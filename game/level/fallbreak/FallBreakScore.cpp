#include "game/level/fallbreak/FallBreakScore.h"

#include <cstdint>

#include "engine/core/Random.h"
#include "game/level/LevelScreen.h"

namespace game {

int FallBreakScore::DrawHitScore(engine::Random* random) {
    engine::Random& r = random ? *random : engine::Random::Instance();
    return r.Range(kHitScoreMin, kHitScoreMax);
}

int FallBreakScore::AddDamagingHit(engine::Random* random) {
    LevelScreen* ui = LevelScreen::Current();
    if (!ui) return 0;
    int add = DrawHitScore(random);
    // Saturate rather than overflow on an absurdly long run.
    ui->scoreDamage = ui->scoreDamage > INT32_MAX - add ? INT32_MAX : ui->scoreDamage + add;
    ui->UpdateTextScore();
    return add;
}

}  // namespace game
