#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace test {

/// Records every physics callback as "<Callback>:<other node's name>", keeps the last
/// Collision, and runs an optional action inside a callback.
class PhysicsProbe : public engine::Component, public engine::PhysicsListener {
public:
    void OnCollisionEnter(const engine::Collision& c) override { Record("Enter", c); }
    void OnCollisionStay(const engine::Collision& c) override {
        // Stays are counted, not listed in events, so a long contact does not bury the enters and
        // exits.
        ++stays;
        last = c;
        if (onCollision) onCollision(c);
    }
    void OnCollisionExit(const engine::Collision& c) override { Record("Exit", c); }
    void OnTriggerEnter(engine::Collider& other) override {
        events.push_back("TriggerEnter:" + other.node()->name());
        // Tag and layer are copied now, so a test can read them even if the other node changes or
        // goes away later.
        otherTags.push_back(other.node()->tag());
        otherLayers.push_back(other.node()->layer());
        if (onTrigger) onTrigger(other);
    }
    void OnTriggerExit(engine::Collider& other) override {
        events.push_back("TriggerExit:" + other.node()->name());
    }
    void OnJointBreak(float force) override {
        events.push_back("JointBreak");
        brokenAt = force;
    }

    int Count(const std::string& event) const {
        int n = 0;
        // Counts exact matches, so for a collision the other node's name is part of the string, as
        // in "Enter:Ground".
        for (const auto& e : events) n += e == event;
        return n;
    }

    std::vector<std::string> events;
    std::vector<std::string> otherTags;
    std::vector<int> otherLayers;
    engine::Collision last;
    engine::Collision enter;
    int stays = 0;
    float brokenAt = 0;
    std::function<void(const engine::Collision&)> onCollision;
    std::function<void(engine::Collider&)> onTrigger;

private:
    void Record(const char* what, const engine::Collision& c) {
        events.push_back(std::string(what) + ":" + (c.node() ? c.node()->name() : "?"));
        last = c;
        // Kept apart from last, which the next stay or exit overwrites.
        if (std::string(what) == "Enter") enter = c;
        if (onCollision) onCollision(c);
    }
};

/// A fresh engine per test, stepped one fixed step (0.02 s) per frame.
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kStep);
    }

    engine::PhysicsWorld& world() { return engine::PhysicsWorld::Instance(); }

    /// A static box whose top face is at y = 0.
    engine::Node* Ground(glm::vec3 size = {100, 1, 100}) {
        engine::Node* n = engine::Node::Create("Ground");
        // The centre sits half the height down: a height of 1 puts it at y = -0.5.
        n->transform().SetPosition({0, -size.y * 0.5f, 0});
        n->AddComponent<engine::BoxCollider>()->size = size;
        return n;
    }

    engine::Node* Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1),
                      float mass = 1.0f, bool kinematic = false) {
        engine::Node* n = engine::Node::Create(name);
        n->transform().SetPosition(position);
        n->AddComponent<engine::BoxCollider>()->size = size;
        auto* rb = n->AddComponentWith<engine::RigidBody>([&](engine::RigidBody& r) {
            r.mass = mass;
            r.isKinematic = kinematic;
        });
        (void)rb;
        return n;
    }

    engine::Node* StaticBox(const std::string& name, glm::vec3 position,
                            glm::vec3 size = glm::vec3(1), bool trigger = false) {
        engine::Node* n = engine::Node::Create(name);
        n->transform().SetPosition(position);
        auto* c = n->AddComponent<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return n;
    }

    static engine::RigidBody* Body(engine::Node* n) { return n->GetComponent<engine::RigidBody>(); }

    // GoogleTest makes a new fixture object for each test, so the engine is built and torn down
    // with it.
    engine::Engine engine;
};

}  // namespace test
