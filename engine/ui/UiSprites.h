#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Sprite.h"

namespace engine {

/// Sprites drawn by code, made once and kept by name for the whole process. Plain shapes are
/// white so an Image's colour tints them; currency and reward icons (coin, diamond, star,
/// gift, lock) carry their own colours.
class UiSprites {
public:
    /// A white rounded rectangle with 9-slice borders, so it stretches to any panel size
    /// keeping round corners of `radiusPixels`.
    static std::shared_ptr<Sprite> RoundedRect(int radiusPixels);
    static std::shared_ptr<Sprite> Circle(int diameterPixels = 128);
    /// A white disc fading out to its rim: glows, shadows, light spots.
    static std::shared_ptr<Sprite> SoftCircle(int diameterPixels = 128);
    /// From `from` at the bottom (or left) to `to` at the top (or right).
    static std::shared_ptr<Sprite> LinearGradient(glm::vec4 from, glm::vec4 to,
                                                  bool vertical = true);
    /// From `inner` at the centre to `outer` at the rim and beyond.
    static std::shared_ptr<Sprite> RadialGradient(glm::vec4 inner, glm::vec4 outer);
    /// An icon by name (see IconNames); null, logged once, for a name it does not know.
    static std::shared_ptr<Sprite> Icon(std::string_view name, int sizePixels = 128);
    static const std::vector<std::string>& IconNames();
    /// Starts drawing every icon at `sizePixels` on worker threads (at start-up, while the
    /// window opens); Icon then waits only for one still being drawn.
    static void MakeIconsInBackground(int sizePixels = 128);

    /// A sprite made earlier, by its cache name ("icon/coin/128", "rounded/16", …); null
    /// when none was made under that name.
    static std::shared_ptr<Sprite> Find(std::string_view cacheName);
    /// Drops every cached sprite (textures in use stay alive with their users).
    static void ClearCache();
};

}  // namespace engine
