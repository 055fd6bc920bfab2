#include <gtest/gtest.h>

#include "engine/core/Assert.h"

namespace {

#if KORVANE_ASSERTS
TEST(AssertDeathTest, ABrokenInvariantStopsWithItsConditionAndPlace) {
    const int computed = 3;
    KORVANE_ASSERT(computed == 3);
    EXPECT_DEATH(KORVANE_ASSERT(computed == 4),
                 "AssertTest.cpp:[0-9]+: broken invariant: computed == 4");
}
#else
TEST(AssertTest, AReleaseBuildNeitherChecksNorEvaluates) {
    int evaluated = 0;
    KORVANE_ASSERT(++evaluated == 5);
    EXPECT_EQ(evaluated, 0);
}
#endif

}  // namespace
