#include "game/garage/PictureFiles.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/platform/ContentPaths.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace game {
namespace {

std::map<std::string, std::shared_ptr<engine::Sprite>>& Cache() {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> cache;
    return cache;
}

// A dark grey card in the pictures' 16:10 shape, so a list with a missing picture still lines
// up and reads as "no picture" rather than as a broken one.
std::shared_ptr<engine::Sprite> Placeholder() {
    static std::shared_ptr<engine::Texture2D> texture = [] {
        auto t = std::make_shared<engine::Texture2D>(16, 10, "PicturePlaceholder");
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, {72, 78, 92, 255});
        t->MarkDirty();
        return t;
    }();
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = texture;
    return sprite;
}

}  // namespace

std::string PictureFiles::CarPicture(int index, const std::string& id) {
    return "pictures/cars/" + std::to_string(index) + "_" + id + ".png";
}

const char* PictureFiles::LevelPrefix(GameMode mode) {
    return mode == GameMode::FallBreak ? "FallBreak_" : "Track_";
}

std::string PictureFiles::LevelPicture(GameMode mode, int level) {
    return std::string("pictures/levels/") + LevelPrefix(mode) + std::to_string(level) + ".png";
}

std::shared_ptr<engine::Sprite> PictureFiles::LoadPicture(const std::string& relativeToContent) {
    auto& cache = Cache();
    if (auto it = cache.find(relativeToContent); it != cache.end()) return it->second;
    std::shared_ptr<engine::Texture2D> texture;
    // A path that climbs out of the content folder is not a picture of ours.
    if (!relativeToContent.empty() && relativeToContent.find("..") == std::string::npos)
        texture = engine::ImageFile::ReadPng(engine::ContentPaths::File(relativeToContent));
    std::shared_ptr<engine::Sprite> sprite;
    if (texture && texture->width() > 0 && texture->height() > 0) {
        sprite = std::make_shared<engine::Sprite>();
        sprite->texture = std::move(texture);
    } else {
        engine::Log::WarningOnce("picture " + relativeToContent, "pictures: no picture at '",
                                 relativeToContent, "'; a placeholder stands in");
        sprite = Placeholder();
    }
    cache.emplace(relativeToContent, sprite);
    return sprite;
}

void PictureFiles::ClearCache() { Cache().clear(); }

std::shared_ptr<engine::Sprite> LoadPicture(const std::string& relativeToContent) {
    return PictureFiles::LoadPicture(relativeToContent);
}

}  // namespace game
