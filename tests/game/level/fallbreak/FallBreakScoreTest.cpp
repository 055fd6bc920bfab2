#include <set>

#include "engine/core/Random.h"
#include "game/level/fallbreak/FallBreakScore.h"
#include "tests/game/level/fallbreak/FallBreakFixture.h"
#include "vehicle/core/CarDamage.h"

namespace game::test {
namespace {

using ScoreTest = FallBreakTest;

TEST_F(ScoreTest, EachHitIsWorthAWholeNumberFromTenToElevenThousand) {
    engine::Random random(7);
    std::set<int> seen;
    // About 20 draws fall on each of the 1000 values, and the fixed seed makes the coverage checks
    // below repeatable.
    for (int i = 0; i < 20000; ++i) {
        int v = FallBreakScore::DrawHitScore(&random);
        ASSERT_GE(v, 10000);
        ASSERT_LT(v, 11000);
        seen.insert(v);
    }
    // The draw covers its range, both ends included.
    EXPECT_TRUE(seen.count(10000));
    EXPECT_TRUE(seen.count(10999));
    EXPECT_GT(seen.size(), 990u);
}

TEST_F(ScoreTest, HitsNeededForTheRequiredScore) {
    // Each row holds whatever is drawn: two hits give 20000 to 21998, so 20000 is reached and
    // 22000 is not. With no hit nothing sets the flag, even for a requirement of 0.
    struct Case {
        int require;
        int hits;
        bool win;
    };
    // Five times 10000 needs five hits: four never give more than 43996.
    const Case cases[] = {
        {50000, 4, false}, {50000, 5, true}, {0, 1, true},      {10000, 1, true},
        {11000, 1, false}, {20000, 2, true}, {22000, 2, false}, {0, 0, false},
    };
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "seed " << seed << ", require " << c.require << ", hits " << c.hits);
            engine::Random random(seed);
            ui->scoreDamage = 0;
            ui->scoreFallBreakRequire = c.require;
            gm->isFallBreakWin = false;
            int total = 0;
            for (int h = 0; h < c.hits; ++h) total += FallBreakScore::AddDamagingHit(&random);
            EXPECT_EQ(ui->scoreDamage, total);
            EXPECT_EQ(gm->isFallBreakWin, c.win);
        }
    }
}

TEST_F(ScoreTest, TheWinStaysOnceReachedAndNothingCountsWithoutTheHud) {
    ui->scoreFallBreakRequire = 10000;
    FallBreakScore::AddDamagingHit();
    ASSERT_TRUE(gm->isFallBreakWin);
    ui->scoreFallBreakRequire = 1000000;
    FallBreakScore::AddDamagingHit();
    EXPECT_TRUE(gm->isFallBreakWin);

    // The node is destroyed at once, so `ui` dangles from here on.
    engine::DestroyImmediate(ui->node());
    ASSERT_EQ(UIManager::Instance(), nullptr);
    EXPECT_EQ(FallBreakScore::AddDamagingHit(), 0);
}

TEST_F(ScoreTest, DrivingIntoAWallScoresEveryDamagingHitOfTheCar) {
    engine::Node* wall = engine::Node::Create("Wall");
    wall->transform().SetPosition({0, 1.5f, 14});
    wall->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& b) {
        b.size = {20, 3, 2};
    });
    vehicle::CarController* car = SpawnCar();
    ASSERT_NE(car, nullptr);
    ui->scoreFallBreakRequire = 10000;
    Simulate(0.3);  // the HUD hooks its damage rules onto the car
    auto* damage = car->GetComponent<vehicle::CarDamage>();
    ASSERT_NE(damage, nullptr);
    int before = damage->damagingHitCount();
    Launch(car, 70);
    Simulate(1.5);
    int hits = damage->damagingHitCount() - before;
    ASSERT_GE(hits, 1);
    // Three hits give 30000 to 32997, so a hit missed or scored twice would fall outside the
    // bounds.
    EXPECT_GE(ui->scoreDamage, 10000 * hits);
    EXPECT_LT(ui->scoreDamage, 11000 * hits);
    EXPECT_TRUE(gm->isFallBreakWin);
}

}  // namespace
}  // namespace game::test
