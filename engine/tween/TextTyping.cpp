/*
 * Builds the string to show at one moment of a typing effect. Both texts are cut into tokens, each
 * a whole tag or one character, so progress counts visible characters rather than bytes. The typed
 * head of the new text comes first, then a tail of random letters or of what remains of the old
 * text.
 */
#include "engine/tween/TextTyping.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"

namespace engine {
namespace {

struct Token {
    std::string_view text;
    bool tag;
};

std::size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray continuation byte counts alone rather than swallowing what follows
}

std::vector<Token> Tokenize(std::string_view s, bool richText) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (richText && s[i] == '<') {
            std::size_t close = s.find('>', i);
            // A '<' with no '>' after it falls through and is typed as an ordinary character.
            if (close != std::string_view::npos) {
                out.push_back({s.substr(i, close - i + 1), true});
                i = close + 1;
                continue;
            }
        }
        // The clamp keeps a sequence cut off at the end of the string from reaching past it.
        std::size_t n = std::min(CodePointLength(static_cast<unsigned char>(s[i])), s.size() - i);
        out.push_back({s.substr(i, n), false});
        i += n;
    }
    return out;
}

std::string_view Alphabet(ScrambleMode mode) {
    switch (mode) {
        case ScrambleMode::Numerals:
            return "0123456789";
        case ScrambleMode::Uppercase:
            return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        case ScrambleMode::Lowercase:
            return "abcdefghijklmnopqrstuvwxyz";
        case ScrambleMode::All:
            return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        case ScrambleMode::None:
            break;
    }
    return {};
}

}  // namespace

std::string TypedText(std::string_view from, std::string_view to, float progress, bool richText,
                      ScrambleMode scramble, Random& random) {
    const std::vector<Token> target = Tokenize(to, richText);
    const auto visible = static_cast<std::size_t>(
        std::count_if(target.begin(), target.end(), [](const Token& t) { return !t.tag; }));
    // Written as a negation so that a NaN progress also yields the finished text.
    if (!(progress < 1)) return std::string(to);
    // Rounds down: 0.5 of 5 visible characters types 2. Negative progress types none, which also
    // keeps the cast to an unsigned type valid.
    const std::size_t typed =
        progress > 0 ? static_cast<std::size_t>(std::floor(progress * static_cast<float>(visible)))
                     : 0;

    std::string out;
    out.reserve(to.size() + from.size());
    std::size_t shown = 0;
    for (const Token& t : target) {
        // Stops at the first untyped character, not at the count, so tags directly in front of it
        // are already copied.
        if (!t.tag && shown == typed) break;
        out.append(t.text);
        if (!t.tag) ++shown;
    }

    const std::string_view alphabet = Alphabet(scramble);
    if (!alphabet.empty()) {
        for (std::size_t k = typed; k < visible; ++k)
            out.push_back(alphabet[static_cast<std::size_t>(
                random.Range(0, static_cast<int>(alphabet.size())))]);
        return out;
    }
    // The old text loses one visible character per typed one but keeps its tags: "abcd" under
    // "xyz" with 2 typed gives "xycd".
    std::size_t skipped = 0;
    for (const Token& t : Tokenize(from, richText)) {
        if (t.tag || skipped >= typed)
            out.append(t.text);
        else
            ++skipped;
    }
    return out;
}

}  // namespace engine
