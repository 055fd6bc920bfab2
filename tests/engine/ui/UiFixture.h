#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace test {

/// A fresh engine with one canvas whose units are screen pixels (1000 × 1000, scale 1), and
/// ways to place rectangles on it by their screen position.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        canvasNode = engine::Node::Create("Canvas");
        canvas = canvasNode->AddComponentWith<engine::Canvas>([](engine::Canvas& c) {
            c.referenceResolution = {1000, 1000};
        });
        canvas->SetScreenSize({1000, 1000});
    }

    /// A node whose rectangle covers `lo`..`hi` in its parent's rectangle, measured from the
    /// parent's lower-left corner (screen pixels when the parent is the canvas).
    engine::RectTransform* Place(const std::string& name, engine::Node* parent, glm::vec2 lo,
                                 glm::vec2 hi) {
        engine::Node* n = engine::Node::Create(name, parent ? parent : canvasNode);
        auto* rt = n->AddComponent<engine::RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(hi - lo);
        rt->SetAnchoredPosition(lo);
        return rt;
    }
    /// An image (a raycast target) over `lo`..`hi`.
    engine::Image* Box(const std::string& name, engine::Node* parent, glm::vec2 lo, glm::vec2 hi,
                       glm::vec4 color = glm::vec4(1)) {
        auto* img = Place(name, parent, lo, hi)->node()->AddComponent<engine::Image>();
        img->color = color;
        return img;
    }
    engine::EventSystem& events() { return *engine::EventSystem::Instance(); }
    void Tap(glm::vec2 p, int finger = 0) {
        events().PointerDown(finger, p);
        events().PointerUp(finger, p);
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }

    std::vector<std::string> log;  // outlives the engine, whose teardown may still report
    engine::Engine engine;
    engine::Node* canvasNode = nullptr;
    engine::Canvas* canvas = nullptr;
};

/// Writes every pointer event it receives into a log as "<tag>.<event>".
class PointerLog : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerClickHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::string tag;

    void OnPointerDown(engine::PointerEventData&) override { Add("down"); }
    void OnPointerUp(engine::PointerEventData&) override { Add("up"); }
    void OnPointerClick(engine::PointerEventData&) override { Add("click"); }
    void OnPointerEnter(engine::PointerEventData&) override { Add("enter"); }
    void OnPointerExit(engine::PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(engine::PointerEventData&) override { Add("begindrag"); }
    void OnDrag(engine::PointerEventData&) override { Add("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { Add("enddrag"); }

private:
    void Add(const char* what) {
        if (log) log->push_back(tag + "." + what);
    }
};

/// Counts clicks and nothing else, so presses and drags climb past it.
class ClickCount : public engine::Component, public engine::IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
};

inline PointerLog* AddLog(engine::Node* n, std::vector<std::string>& log, std::string tag) {
    return n->AddComponentWith<PointerLog>([&](PointerLog& p) {
        p.log = &log;
        p.tag = std::move(tag);
    });
}

}  // namespace test
