#include "vehicle/look/CarLookSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"

namespace vehicle {
namespace {

using Json = nlohmann::json;

// Indexed by the value of CarStyle, so the order must match the enum, or both lookups go wrong.
// The names stay lower case because CarStyleFromName lowers only its input.
constexpr std::string_view kStyleNames[] = {"sedan", "coupe", "hatch", "muscle", "pickup",
                                            "van",   "buggy", "sport", "suv",    "rally"};

struct Range {
    float lo, hi;
};
// Ranges a car of this game can have; anything outside is a typo or a unit mix-up.
constexpr Range kLength{2.0f, 8.0f}, kWidth{1.0f, 3.0f}, kHeight{0.7f, 3.5f},
    kWheelBase{1.2f, 6.0f}, kTrack{0.8f, 3.0f}, kWheelRadius{0.15f, 0.9f}, kWheelWidth{0.08f, 0.8f};

// The finite check comes first because std::clamp would let NaN through. Infinity takes the
// fallback too: a length of 9 becomes 8, an infinite one 4.3.
float Clamp(float v, Range r, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, r.lo, r.hi);
}

void ReadSize(const engine::JsonFields& r, const char* key, Range range, float& out) {
    r.Read(key, out, range.lo, range.hi);
}

bool ReadColor(const engine::JsonFields& r, const char* key, glm::vec4& out) {
    std::string text;
    if (!r.ReadText(
            key, text, [](std::string_view t) { return ParseHexColor(t).has_value(); },
            "a colour \"#rrggbb\""))
        return false;
    out = *ParseHexColor(text);
    return true;
}

// Gives -1 for anything but a hex digit. The cast to unsigned char is needed because std::tolower
// is undefined for most negative values.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string_view CarStyleName(CarStyle style) {
    auto i = static_cast<std::size_t>(style);
    return i < std::size(kStyleNames) ? kStyleNames[i] : kStyleNames[0];
}

std::optional<CarStyle> CarStyleFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kStyleNames); ++i) {
        std::string_view known = kStyleNames[i];
        // Equal lengths let the loop below index both strings with one counter.
        if (known.size() != name.size()) continue;
        bool same = true;
        for (std::size_t c = 0; c < name.size() && same; ++c)
            same = std::tolower(static_cast<unsigned char>(name[c])) == known[c];
        if (same) return static_cast<CarStyle>(i);
    }
    return std::nullopt;
}

// Needs exactly seven characters, so a short form such as "#F80" is refused. In "#FF8000" the
// pairs give 255, 128 and 0, which become 1, about 0.502 and 0.
std::optional<glm::vec4> ParseHexColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    float channel[3];
    for (int i = 0; i < 3; ++i) {
        int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return glm::vec4(channel[0], channel[1], channel[2], 1.0f);
}

CarLookSettings Sanitized(const CarLookSettings& look) {
    const CarLookSettings d;
    CarLookSettings s = look;
    if (static_cast<std::size_t>(s.style) >= std::size(kStyleNames)) s.style = d.style;
    s.length = Clamp(s.length, kLength, d.length);
    s.width = Clamp(s.width, kWidth, d.width);
    s.height = Clamp(s.height, kHeight, d.height);
    s.wheelBase = Clamp(s.wheelBase, kWheelBase, d.wheelBase);
    s.track = Clamp(s.track, kTrack, d.track);
    s.wheelRadius = Clamp(s.wheelRadius, kWheelRadius, d.wheelRadius);
    s.wheelWidth = Clamp(s.wheelWidth, kWheelWidth, d.wheelWidth);
    auto colour = [](glm::vec4& c, const glm::vec4& fallback) {
        // One channel that is not finite replaces the whole colour, alpha included; the clamp then
        // runs on finite values.
        for (int i = 0; i < 4; ++i)
            if (!std::isfinite(c[i])) c = fallback;
        c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
    };
    colour(s.paint, d.paint);
    colour(s.trim, d.trim);
    colour(s.rim, d.rim);
    // The defaults hold no stripe to fall back on, so a broken one takes the default paint.
    if (s.stripe) colour(*s.stripe, d.paint);
    return s;
}

bool ParseCarLook(const nlohmann::json& json, CarLookSettings& look) {
    if (!json.is_object()) {
        engine::Log::Warning("car look: not a JSON object; kept the defaults");
        return false;
    }
    std::vector<std::string> problems;
    engine::JsonFields r(json, "", problems);
    std::string style;
    if (r.ReadText(
            "style", style,
            [](std::string_view name) { return CarStyleFromName(name).has_value(); },
            "a style name"))
        look.style = *CarStyleFromName(style);
    ReadSize(r, "length", kLength, look.length);
    ReadSize(r, "width", kWidth, look.width);
    ReadSize(r, "height", kHeight, look.height);
    ReadSize(r, "wheelBase", kWheelBase, look.wheelBase);
    ReadSize(r, "track", kTrack, look.track);
    ReadSize(r, "wheelRadius", kWheelRadius, look.wheelRadius);
    ReadSize(r, "wheelWidth", kWheelWidth, look.wheelWidth);
    ReadColor(r, "paint", look.paint);
    ReadColor(r, "trim", look.trim);
    ReadColor(r, "rim", look.rim);
    if (const Json* stripe = r.Find("stripe"); stripe && stripe->is_null()) {
        look.stripe.reset();
    } else if (glm::vec4 c{0}; ReadColor(r, "stripe", c)) {
        look.stripe = c;
    }
    r.Read("spoiler", look.spoiler);
    if (problems.empty()) return true;
    engine::Log::Warning("car look: kept the defaults for ", engine::JsonFields::Joined(problems));
    return false;
}

}  // namespace vehicle
