#pragma once

#include <memory>
#include <string>

namespace engine {

class Texture2D;

/// PNG files to and from Texture2D (8-bit RGBA, top row first). The one place that compiles
/// stb_image and stb_image_write: other code calls these instead of defining them again.
class ImageFile {
public:
    /// Null, logged, when the file is missing or not an image.
    static std::shared_ptr<Texture2D> ReadPng(const std::string& path);
    /// From bytes in memory (an embedded or downloaded image); null when not an image.
    static std::shared_ptr<Texture2D> DecodePng(const unsigned char* data, std::size_t size);
    /// Replaces the file; false, logged, when it cannot be written.
    static bool WritePng(const Texture2D& image, const std::string& path);
};

}  // namespace engine
