#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace engine::test {

/// A fresh engine with no window: what the game runs on in tests and on servers.
class HeadlessRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        QualitySettings::SetQualityLevel(2);
    }
    void TearDown() override {
        Screen::Reset();
        QualitySettings::SetQualityLevel(2);
    }

    /// A camera at `position` looking along +Z turned by `euler` degrees.
    Camera* MakeCamera(glm::vec3 position = {0, 0, 0}, glm::vec3 euler = {0, 0, 0}) {
        Node* n = Node::Create("Camera");
        n->transform().SetPosition(position);
        n->transform().SetRotation(math::Euler(euler));
        return n->AddComponent<Camera>();
    }

    // The mesh and material are shared with the caller, so one material can serve several
    // renderers; the returned pointer belongs to the node.
    MeshRenderer* MakeRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                               glm::vec3 position, const std::string& name = "piece") {
        Node* n = Node::Create(name);
        n->transform().SetPosition(position);
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->SetSharedMaterial(std::move(material));
        return r;
    }

    Renderer& renderer() { return *Renderer::Instance(); }

    // gtest makes a new fixture object for each test, so this engine exists before SetUp runs and
    // is destroyed after TearDown.
    Engine engine;
};

}  // namespace engine::test
