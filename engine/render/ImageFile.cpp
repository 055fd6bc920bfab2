#include "engine/render/ImageFile.h"

#include <climits>
#include <cstring>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

// Outside images are limited so a corrupt header cannot ask for gigabytes.
constexpr int kMaxSide = 16384;

// Takes ownership of pixels and frees them after the copy or on a rejected size; null, stb's sign
// of failure, gives null.
std::shared_ptr<Texture2D> FromPixels(unsigned char* pixels, int w, int h,
                                      const std::string& name) {
    if (!pixels) return nullptr;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        stbi_image_free(pixels);
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(w, h, name);
    std::memcpy(t->pixels().data(), pixels, static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return t;
}

}  // namespace

std::shared_ptr<Texture2D> ImageFile::ReadPng(const std::string& path) {
    std::string bytes, error;
    if (!ReadRegularFile(path, FileCaps::kPicture, bytes, error)) {
        Log::Warning("ImageFile: '", path, "' ", error);
        return nullptr;
    }
    auto t = DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!t) Log::Warning("ImageFile: cannot read '", path, "'");
    return t;
}

std::shared_ptr<Texture2D> ImageFile::DecodePng(const unsigned char* data, std::size_t size) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return nullptr;
    int w = 0, h = 0, n = 0;
    // The header alone first: a few bytes may claim a picture of gigabytes.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) || w <= 0 || h <= 0 ||
        w > kMaxSide || h > kMaxSide)
        return nullptr;
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    return FromPixels(pixels, w, h, {});
}

bool ImageFile::WritePng(const Texture2D& image, const std::string& path) {
    // The stride of width * 4 says that rows are packed without padding.
    int ok = stbi_write_png(path.c_str(), image.width(), image.height(), 4, image.pixels().data(),
                            image.width() * 4);
    if (!ok) Log::Warning("ImageFile: cannot write '", path, "'");
    return ok != 0;
}

}  // namespace engine
