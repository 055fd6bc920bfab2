/*
 * Turns marked-up UTF-8 into a flat list of characters that each carry their own look. The text is
 * decoded whole and walked once: a tag that ApplyTag accepts changes the shared Styles and emits
 * nothing, while other characters are emitted with the styles in force at that moment. Colour,
 * size and bold are tracked separately, so tags of different kinds may overlap without closing in
 * nested order.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "engine/ui/Utf8.h"

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    glm::vec4 color;
};

// Names must be lower case, since the lookup lowers its input before comparing.
constexpr NamedColor kNamedColors[] = {
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 0.65f, 0, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},
    {"red", {1, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 0.92f, 0.016f, 1}},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Unquote(std::string_view v) {
    // Only a matching pair is removed; a lone or mismatched quote stays and makes the value fail
    // to parse.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<float> ParseSize(std::string_view v) {
    float size = 0;
    auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), size);
    // The number must use up the whole value, so "12px" is refused. The negated comparison also
    // refuses NaN, and the upper limit refuses infinity.
    if (err != std::errc() || end != v.data() + v.size() || !(size > 0) || size > 10000)
        return std::nullopt;
    return size;
}

// The last element of each vector is the style in force, and closing a tag uncovers the one
// before. Bold is a depth, so in <b><b>x</b>y</b> the y is still bold.
struct Styles {
    std::vector<glm::vec4> colors;
    std::vector<float> sizes;
    int bold = 0;
};

/// Applies the tag `body` (what lies between < and >); false when it is not a tag we know.
bool ApplyTag(std::string_view body, Styles& styles) {
    std::string tag = Lower(body);
    if (tag == "b") {
        ++styles.bold;
        return true;
    }
    if (tag == "/b") {
        if (styles.bold == 0) return false;
        --styles.bold;
        return true;
    }
    if (tag == "/color") {
        if (styles.colors.empty()) return false;
        styles.colors.pop_back();
        return true;
    }
    if (tag == "/size") {
        if (styles.sizes.empty()) return false;
        styles.sizes.pop_back();
        return true;
    }
    // Nothing is trimmed: "color = red" yields the name "color " and is not recognised. A false
    // return leaves the styles unchanged here and above.
    auto eq = body.find('=');
    if (eq == std::string_view::npos) return false;
    std::string name = Lower(body.substr(0, eq));
    std::string_view value = Unquote(body.substr(eq + 1));
    if (name == "color") {
        auto c = ParseTagColor(value);
        if (!c) return false;
        styles.colors.push_back(*c);
        return true;
    }
    if (name == "size") {
        auto s = ParseSize(value);
        if (!s) return false;
        styles.sizes.push_back(*s);
        return true;
    }
    return false;
}

}  // namespace

std::optional<glm::vec4> ParseTagColor(std::string_view v) {
    if (!v.empty() && v.front() == '#') {
        std::string_view hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Starting from ones leaves alpha at 1 for the six-digit form. Each pair becomes a byte
        // over 255, so "80" gives 128 / 255, about 0.5.
        glm::vec4 c(1);
        for (std::size_t k = 0; k < hex.size() / 2; ++k) {
            int hi = HexDigit(hex[2 * k]), lo = HexDigit(hex[2 * k + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        return c;
    }
    std::string name = Lower(v);
    for (const auto& n : kNamedColors)
        if (n.name == name) return n.color;
    return std::nullopt;
}

std::vector<StyledChar> ParseRichText(std::string_view utf8, float baseSize, bool richText) {
    std::u32string cps = DecodeUtf8(utf8);
    std::vector<StyledChar> out;
    out.reserve(cps.size());
    Styles styles;
    auto emit = [&](char32_t cp) {
        StyledChar c;
        c.codePoint = cp;
        c.size = styles.sizes.empty() ? baseSize : styles.sizes.back();
        c.bold = styles.bold > 0;
        c.hasColor = !styles.colors.empty();
        if (c.hasColor) c.color = styles.colors.back();
        out.push_back(c);
    };
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (richText && cps[i] == U'<') {
            std::size_t close = cps.find(U'>', i + 1);
            // At most 62 characters fit between the brackets; with a longer body, the '<' is plain
            // text.
            if (close != std::u32string::npos && close - i < 64) {
                std::string body;
                bool ascii = true;
                for (std::size_t k = i + 1; k < close; ++k) {
                    // A second '<' also rules the tag out. In "1 < 2 <b>" the first '<' is emitted
                    // as text and <b> is still recognised when the loop reaches it. Refusing
                    // non-ASCII keeps the cast to char below lossless.
                    if (cps[k] >= 0x80 || cps[k] == U'<') {
                        ascii = false;
                        break;
                    }
                    body.push_back(static_cast<char>(cps[k]));
                }
                if (ascii && ApplyTag(body, styles)) {
                    // The loop's own increment then steps past the '>'.
                    i = close;
                    continue;
                }
            }
        }
        // After a refused tag only its '<' is emitted here; the characters behind it are scanned
        // as usual.
        emit(cps[i]);
    }
    return out;
}

}  // namespace engine
