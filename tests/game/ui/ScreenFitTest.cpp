#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "game/ui/CanvasScalerMatch.h"
#include "game/ui/ClampScore.h"
#include "game/ui/ScreenShape.h"

namespace {

class UiScreenFitTest : public ::testing::Test {
protected:
    UiScreenFitTest() {
        engine::Screen::Reset();
        engine::Log::SetEnabled(true);
        // Lets messages of Debug level through, so the line counts below do not depend on an
        // earlier setting.
        engine::Log::SetMinLevel(engine::LogLevel::Debug);
        engine::Log::SetSink(
            [this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~UiScreenFitTest() override {
        // The sink writes to lines, which is destroyed before engine because members go in reverse
        // order. Removing it here keeps anything logged during the engine's teardown from reaching
        // a dead vector.
        engine::Log::SetSink(nullptr);
        engine::Screen::Reset();
    }
    engine::Camera* MakeCamera() {
        return engine::Node::Create("Camera")->AddComponent<engine::Camera>();
    }
    engine::Canvas* MakeCanvas(float weight) {
        auto* c = engine::Node::Create("Canvas")->AddComponent<engine::Canvas>();
        c->matchWidthOrHeight = weight;
        return c;
    }
    /// Enabled with its canvases already set, as a scene object wakes.
    game::CanvasScalerMatch* MakeMatch(std::vector<engine::Canvas*> canvases) {
        engine::Node* n = engine::Node::Create("Scaler");
        n->SetActive(false);
        auto* match = n->AddComponent<game::CanvasScalerMatch>();
        for (auto* c : canvases) match->arAanvasScaler.emplace_back(c);
        n->SetActive(true);
        return match;
    }

    engine::Engine engine;
    std::vector<std::string> lines;
};

TEST_F(UiScreenFitTest, TheScreenShapeChoosesTheMatchWeight) {
    // Width over height decides. 1080 / 1920 = 0.5625 and 640 / 1000 = 0.64 give weight 0, while
    // 650 / 1000 = 0.65 and wider shapes give 1.
    struct Case {
        int width, height;
        float weight;
        const char* line;
    } cases[] = {
        {1080, 1920, 0, "man dien thoai"},    // tall phone
        {640, 1000, 0, "man dien thoai"},     // just under
        {650, 1000, 1, "man may tinh bang"},  // exactly at the threshold
        {1536, 2048, 1, "man may tinh bang"}, {1920, 1080, 1, "man may tinh bang"},
    };
    MakeCamera();
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        // 0.5 is neither possible result, so a canvas that was skipped would show.
        engine::Canvas* a = MakeCanvas(0.5f);
        engine::Canvas* b = MakeCanvas(0.5f);
        // Drops what earlier cases logged, so the comparison sees this case alone.
        lines.clear();
        // The null entry sits in the middle to show that the loop passes over it and still reaches
        // the last canvas.
        MakeMatch({a, nullptr, b});
        EXPECT_FLOAT_EQ(a->matchWidthOrHeight, c.weight) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(b->matchWidthOrHeight, c.weight) << c.width << "x" << c.height;
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.width << "x" << c.height;
    }
}

TEST_F(UiScreenFitTest, WithoutACameraTheWeightsStayAndTheLogSaysSoOnce) {
    engine::Canvas* a = MakeCanvas(0.5f);
    game::CanvasScalerMatch* match = MakeMatch({a});
    // MakeMatch has already enabled it once without a camera. This second enable finds none
    // either, yet the log stays at one line.
    match->SetEnabled(false);
    match->SetEnabled(true);
    EXPECT_FLOAT_EQ(a->matchWidthOrHeight, 0.5f);
    EXPECT_EQ(lines.size(), 1u);

    // A camera that turns up later is used at the next enable.
    MakeCamera();
    engine::Screen::SetSize(1080, 1920);
    match->SetEnabled(false);
    match->SetEnabled(true);
    EXPECT_FLOAT_EQ(a->matchWidthOrHeight, 0.0f);
}

TEST_F(UiScreenFitTest, TheScoreLabelFollowsTheObjectOnTheScreen) {
    engine::Screen::SetSize(800, 600);
    engine::Camera* camera = MakeCamera();  // at the origin looking along +Z
    engine::Node* label = engine::Node::Create("Score");
    // The label's x and y will be overwritten with screen pixels, while this z must survive.
    label->transform().SetPosition({0, 0, 3});
    engine::Node* car = engine::Node::Create("Car");
    auto* clamp = car->AddComponent<game::ClampScore>();
    clamp->goScore = label;

    car->transform().SetPosition({0, 0, 10});
    engine.Step(1.0 / 60);
    glm::vec3 p = label->transform().position();
    // A point straight ahead of the camera lands in the middle of the 800 by 600 screen.
    EXPECT_NEAR(p.x, 400, 1e-2f);
    EXPECT_NEAR(p.y, 300, 1e-2f);
    EXPECT_FLOAT_EQ(p.z, 3) << "the label keeps its depth";

    // Moved and offset: the label goes where the camera sees the offset point this frame.
    car->transform().SetPosition({2, -1, 8});
    clamp->offset = {0, 1.5f, 0};
    engine.Step(1.0 / 60);
    // The car's position plus the offset: -1 + 1.5 = 0.5 in y.
    glm::vec3 expected = camera->WorldToScreenPoint({2, 0.5f, 8});
    p = label->transform().position();
    EXPECT_NEAR(p.x, expected.x, 1e-2f);
    EXPECT_NEAR(p.y, expected.y, 1e-2f);
    // The point lies right of and above the view axis, so these checks hold the directions without
    // relying on WorldToScreenPoint.
    EXPECT_GT(p.x, 400);
    EXPECT_GT(p.y, 300);
}

TEST_F(UiScreenFitTest, TheScoreLabelStaysPutWithoutACameraOrLabel) {
    engine::Node* label = engine::Node::Create("Score");
    label->transform().SetPosition({5, 6, 0});
    auto* clamp = engine::Node::Create("Car")->AddComponent<game::ClampScore>();
    clamp->goScore = label;
    engine.Step(1.0 / 60);
    EXPECT_EQ(label->transform().position(), glm::vec3(5, 6, 0));
    // Now the camera exists but the label does not. The step only has to run through.
    clamp->goScore = nullptr;
    MakeCamera();
    engine.Step(1.0 / 60);
}

}  // namespace

namespace {

// A layout made for 1280x720 must fit whole on every landscape screen: the canvas is then at
// least the reference in both directions.
TEST(CanvasFitTest, TheReferenceFitsWholeFrom4x3To21x9) {
    struct Case {
        int width, height;
        float match;
    } cases[] = {{800, 600, 0},   {1024, 768, 0}, {1280, 800, 0},  {1280, 720, 1},
                 {1920, 1080, 1}, {1680, 720, 1}, {2560, 1080, 1}, {0, 0, 1}};
    const glm::vec2 reference{1280, 720};
    for (const Case& c : cases) {
        const float match = game::CanvasFit::MatchFor(reference, glm::vec2(c.width, c.height));
        EXPECT_EQ(match, c.match) << c.width << "x" << c.height;
        if (c.width == 0) continue;
        // The canvas's own rule with that weight: its units cover the reference.
        const float scale = std::exp(
            std::lerp(std::log(c.width / reference.x), std::log(c.height / reference.y), match));
        EXPECT_GE(c.width / scale + 1e-3f, reference.x) << c.width << "x" << c.height;
        EXPECT_GE(c.height / scale + 1e-3f, reference.y) << c.width << "x" << c.height;
    }
}

TEST_F(UiScreenFitTest, AFitCanvasFollowsTheScreenAndAPortraitScreenAsksToTurn) {
    engine::Canvas* canvas = MakeCanvas(0.5f);
    canvas->referenceResolution = {1280, 720};
    canvas->node()->AddComponent<game::CanvasFit>();
    game::TurnDevicePrompt* prompt = game::TurnDevicePrompt::Build();
    struct Case {
        int width, height;
        float match;
        bool turn;
    } cases[] = {
        {800, 600, 0, false}, {1680, 720, 1, false}, {720, 1280, 0, true}, {1280, 720, 1, false}};
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        engine.Step(1.0 / 60);
        EXPECT_EQ(canvas->matchWidthOrHeight, c.match) << c.width << "x" << c.height;
        EXPECT_EQ(prompt->cover->activeSelf(), c.turn) << c.width << "x" << c.height;
    }
}

}  // namespace
