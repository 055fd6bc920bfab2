#include "game/garage/customization/HSVColor.h"

#include <cstdio>

namespace game {

std::string HSVColor::ToString() const {
    char text[96];
    std::snprintf(text, sizeof text, "{%.2f,%.2f,%.2f}", H, S, V);
    return text;
}

}  // namespace game
