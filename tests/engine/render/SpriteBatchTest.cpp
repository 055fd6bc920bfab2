#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture2D.h"

namespace {

using engine::SpriteBatch;
using engine::Texture2D;
using engine::Vertex2D;

TEST(RenderSpriteBatchTest, TexturesShareACommandUntilItsSlotsRunOut) {
    std::vector<std::shared_ptr<Texture2D>> t;
    for (int i = 0; i < 6; ++i) t.push_back(std::make_shared<Texture2D>(1, 1));
    auto grey = std::make_shared<engine::Material>("UI/Greyscale");
    engine::ClipRect clip{0, 0, 10, 10};
    Vertex2D quad[4];

    struct Step {
        std::shared_ptr<Texture2D> texture;
        std::shared_ptr<engine::Material> material;
        const engine::ClipRect* clip;
        std::size_t commands;  ///< after the step
        float slot;            ///< of the quad added
    };
    const Step steps[] = {
        {t[0], nullptr, nullptr, 1, 0},
        {t[1], nullptr, nullptr, 1, 1},
        {t[0], nullptr, nullptr, 1, 0},     // a texture it already has
        {nullptr, nullptr, nullptr, 1, 2},  // untextured takes a slot too
        {t[2], nullptr, nullptr, 1, 3},
        {t[3], nullptr, nullptr, 2, 0},  // four slots used: a new command
        {t[3], grey, nullptr, 3, 0},     // a material of its own
        {t[4], grey, nullptr, 4, 0},     // which does not share textures
        {t[5], nullptr, &clip, 5, 0},    // a clip of its own
    };
    SpriteBatch batch;
    for (const Step& s : steps) {
        batch.AddQuads(s.texture, quad, 1, s.material, s.clip);
        EXPECT_EQ(batch.commands().size(), s.commands);
        EXPECT_EQ(batch.vertices().back().textureSlot, s.slot);
    }
    const auto& first = batch.commands().front();
    EXPECT_EQ(first.quadCount, 5u);
    EXPECT_EQ(first.texture, t[0]);
    ASSERT_EQ(first.moreTextures.size(), 3u);
    EXPECT_EQ(first.moreTextures[0], t[1]);
    EXPECT_EQ(first.moreTextures[2], t[2]);
}

}  // namespace
