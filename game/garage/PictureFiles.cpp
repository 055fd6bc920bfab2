#include "game/garage/PictureFiles.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "engine/core/FileRead.h"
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

using TextureFuture = std::shared_future<std::shared_ptr<engine::Texture2D>>;

/// Pictures being read on workers, by path: LoadPicture takes them over.
std::map<std::string, TextureFuture>& Pending() {
    static std::map<std::string, TextureFuture> pending;
    return pending;
}

/// A path of ours: inside the content folder.
bool Acceptable(const std::string& relative) {
    return !relative.empty() && relative.find("..") == std::string::npos;
}

/// Reads and decodes without logging, so it may run on any thread; null when it cannot.
std::shared_ptr<engine::Texture2D> ReadQuietly(const std::string& path) {
    std::string bytes, error;
    if (!engine::ReadRegularFile(path, engine::FileCaps::kPicture, bytes, error)) return nullptr;
    return engine::ImageFile::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        bytes.size());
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
    auto& pending = Pending();
    if (auto it = pending.find(relativeToContent); it != pending.end()) {
        texture = it->second.get();
        pending.erase(it);
    } else if (Acceptable(relativeToContent)) {
        // A path that climbs out of the content folder is not a picture of ours.
        texture = engine::ImageFile::ReadPng(engine::ContentPaths::File(relativeToContent));
    }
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

void PictureFiles::Prefetch(const std::vector<std::string>& relativeToContent) {
    struct Job {
        std::vector<std::string> files;
        std::vector<std::promise<std::shared_ptr<engine::Texture2D>>> results;
        std::atomic<std::size_t> next{0};
    };
    auto job = std::make_shared<Job>();
    for (const std::string& relative : relativeToContent) {
        if (!Acceptable(relative) || Cache().count(relative) || Pending().count(relative)) continue;
        job->files.push_back(engine::ContentPaths::File(relative));
        job->results.emplace_back();
        Pending().emplace(relative, job->results.back().get_future().share());
    }
    if (job->files.empty()) return;
    const std::size_t workers = std::min<std::size_t>(
        job->files.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    for (std::size_t w = 0; w < workers; ++w)
        std::thread([job] {
            for (std::size_t i; (i = job->next.fetch_add(1)) < job->files.size();)
                job->results[i].set_value(ReadQuietly(job->files[i]));
        }).detach();
}

void PictureFiles::ClearCache() {
    // Pictures still being read are waited for, so no worker outlives what it fills in.
    for (auto& [path, future] : Pending()) future.wait();
    Pending().clear();
    Cache().clear();
}

std::shared_ptr<engine::Sprite> LoadPicture(const std::string& relativeToContent) {
    return PictureFiles::LoadPicture(relativeToContent);
}

}  // namespace game
