#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "game/garage/PictureFiles.h"

namespace {

using game::GameMode;
using game::PictureFiles;

TEST(PictureFilesTest, NamesCarAndLevelPictures) {
    EXPECT_EQ(PictureFiles::CarPicture(3, "car_3"), "pictures/cars/3_car_3.png");
    EXPECT_EQ(PictureFiles::LevelPicture(GameMode::Track, 12), "pictures/levels/Track_12.png");
    EXPECT_EQ(PictureFiles::LevelPicture(GameMode::FallBreak, 2),
              "pictures/levels/FallBreak_2.png");
}

/// A content folder of its own, so the real pictures are neither read nor touched.
class PictureLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEnabled(false);
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests within one process reuse the name, which works because TearDown deletes the
        // folder.
        root = std::filesystem::temp_directory_path() /
               ("korvane-pictures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "pictures/cars");
        // The final 1 replaces a value already set in the environment, so the tests read from
        // their own folder whatever the shell had.
        setenv("KORVANE_CONTENT_DIR", root.c_str(), 1);
        PictureFiles::ClearCache();
    }
    void TearDown() override {
        unsetenv("KORVANE_CONTENT_DIR");
        PictureFiles::ClearCache();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

TEST_F(PictureLoadTest, ReadsAPictureOnceAndKeepsIt) {
    // 32 by 20 differs from the 16 by 10 placeholder, so the size alone proves that the file was
    // decoded.
    engine::Texture2D image(32, 20);
    image.SetPixel(0, 0, {200, 10, 10, 255});
    ASSERT_TRUE(engine::ImageFile::WritePng(image, (root / "pictures/cars/0_Uris.png").string()));
    auto sprite = PictureFiles::LoadPicture("pictures/cars/0_Uris.png");
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->texture->width(), 32);
    EXPECT_EQ(sprite->texture->height(), 20);
    EXPECT_EQ(sprite->texture->GetPixel(0, 0), glm::u8vec4(200, 10, 10, 255));
    // Kept: a later change of the file is not read again until the cache is cleared.
    std::filesystem::remove(root / "pictures/cars/0_Uris.png");
    // With the file gone, an equal sprite can only come from the cache, which the free function
    // therefore shares with the class.
    EXPECT_EQ(game::LoadPicture("pictures/cars/0_Uris.png"), sprite);
}

TEST_F(PictureLoadTest, MissingBrokenOrOutsidePicturesGiveThePlaceholder) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the load.
    std::ofstream(root / "pictures/cars/1_car_1.png") << "not a png at all";
    std::filesystem::create_directories(root / "elsewhere");
    engine::Texture2D image(8, 8);
    // A valid 8 by 8 picture exists at the target of the climbing path, so the placeholder there
    // means the path was refused, not that the file was missing.
    ASSERT_TRUE(engine::ImageFile::WritePng(image, (root / "elsewhere/x.png").string()));
    for (const char* path : {"pictures/cars/9_none.png", "pictures/cars/1_car_1.png", "",
                             "pictures/../elsewhere/x.png"}) {
        auto sprite = PictureFiles::LoadPicture(path);
        ASSERT_TRUE(sprite && sprite->texture) << path;
        EXPECT_EQ(sprite->texture->width(), 16) << path;
        EXPECT_EQ(sprite->texture->height(), 10) << path;
    }
}

TEST_F(PictureLoadTest, PicturesReadAheadOnWorkersLoadTheSameAndFailTheSame) {
    engine::Texture2D image(24, 12);
    image.SetPixel(3, 2, {10, 200, 30, 255});
    ASSERT_TRUE(engine::ImageFile::WritePng(image, (root / "pictures/cars/2_car_2.png").string()));
    std::ofstream(root / "pictures/cars/3_car_3.png") << "broken";
    const std::vector<std::string> paths = {"pictures/cars/2_car_2.png",
                                            "pictures/cars/3_car_3.png", "pictures/cars/4_none.png",
                                            "pictures/../x.png"};
    PictureFiles::Prefetch(paths);
    PictureFiles::Prefetch(paths);  // asked twice: read once
    auto good = PictureFiles::LoadPicture("pictures/cars/2_car_2.png");
    ASSERT_TRUE(good && good->texture);
    EXPECT_EQ(good->texture->width(), 24);
    EXPECT_EQ(good->texture->GetPixel(3, 2), glm::u8vec4(10, 200, 30, 255));
    EXPECT_EQ(PictureFiles::LoadPicture("pictures/cars/2_car_2.png"), good);
    for (const std::string& path : {paths[1], paths[2], paths[3]}) {
        auto sprite = PictureFiles::LoadPicture(path);
        ASSERT_TRUE(sprite && sprite->texture) << path;
        EXPECT_EQ(sprite->texture->width(), 16) << path << ": the placeholder";
    }
}

}  // namespace
