#pragma once

#include <cstddef>
#include <string>

#include <glm/glm.hpp>

namespace services {

/// What a placeholder advert shows: an invented product with its colours and pitch. The
/// local network picks one per served ad.
struct AdCreative {
    /// How the product is drawn.
    enum class Art { Can, AppIcon, Burger };

    std::string id;
    std::string title;
    std::string tagline;
    std::string callToAction;
    /// A short line on a rotated sticker ("-50%", "FREE").
    std::string sticker;
    Art art = Art::AppIcon;
    /// For AppIcon art: the UiSprites icon on the tile.
    std::string icon;
    /// Out of 5, shown as stars.
    float rating = 4.5f;
    glm::vec4 backgroundTop{1};
    glm::vec4 backgroundBottom{1};
    /// Buttons, the sticker and the product's stripe.
    glm::vec4 accent{1};
    /// Titles and the product's main colour.
    glm::vec4 ink{1};

    static std::size_t Count();
    /// The creative at `index` modulo Count().
    static const AdCreative& At(std::size_t index);
};

}  // namespace services
