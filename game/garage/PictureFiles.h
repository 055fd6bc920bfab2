#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/profile/GameMode.h"

namespace engine {
struct Sprite;
}

namespace game {

/// The pictures the lists show (cars, levels), as PNG files under content/. Paths here are
/// relative to the content folder.
class PictureFiles {
public:
    /// "pictures/cars/<index>_<id>.png".
    static std::string CarPicture(int index, const std::string& id);
    /// "pictures/levels/Track_<level>.png" or "pictures/levels/FallBreak_<level>.png";
    /// `level` is 1-based.
    static std::string LevelPicture(GameMode mode, int level);
    /// The file name prefix of a mode's level pictures ("Track_", "FallBreak_").
    static const char* LevelPrefix(GameMode mode);

    /// The picture as a sprite, read once and kept. A missing or broken file is logged once
    /// and gives a neutral grey placeholder (also kept), never null.
    static std::shared_ptr<engine::Sprite> LoadPicture(const std::string& relativeToContent);
    /// Starts reading these pictures on worker threads; LoadPicture then waits only for one
    /// still being read. Missing or broken files are reported when they are loaded.
    static void Prefetch(const std::vector<std::string>& relativeToContent);
    /// Forgets the kept pictures (tests, after writing new files).
    static void ClearCache();
};

/// Shorthand of PictureFiles::LoadPicture.
std::shared_ptr<engine::Sprite> LoadPicture(const std::string& relativeToContent);

}  // namespace game
