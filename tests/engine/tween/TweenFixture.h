#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

namespace test {

/// Frame time of most tween tests: exact in binary, so sums of frames hit round times.
constexpr double kDt = 0.25;

/// A fresh engine per test, and ways to step it.
class TweenTest : public ::testing::Test {
protected:
    void Frames(int n, double dt = kDt) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    /// A linear tween of `value` towards `end`, so its values are easy to predict.
    engine::Tween LinearTo(float& value, float end, float duration) {
        return engine::Tweens::To<float>([&value] { return value; },
                                         [&value](float v) { value = v; }, end, duration)
            .SetEase(engine::Ease::Linear);
    }

    std::vector<std::string> log;  // declared before the engine: its teardown may still run
    engine::Engine engine;
};

}  // namespace test
