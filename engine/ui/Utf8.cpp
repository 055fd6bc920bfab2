/*
 * Converts between UTF-8 bytes and code points, putting U+FFFD in place of invalid input in both
 * directions. Decoding reads a lead byte, gathers its continuation bytes and then checks the
 * resulting value; encoding picks one to four bytes by the size of the code point.
 */
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // An upper bound: each code point or mark uses up at least one byte.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length;
        char32_t cp;
        char32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte out of place, or a lead byte no valid text uses (C0, C1, F5+).
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        // Each continuation byte adds six bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29
        // gives U+00E9.
        std::size_t j = 1;
        for (; j < length && i + j < s.size(); ++j) {
            auto c = static_cast<unsigned char>(s[i + j]);
            if (!IsContinuation(c)) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800, and becomes one
        // mark. For E2 82 41 the loop stops at j = 2, so one mark replaces two bytes and the "A"
        // survives.
        if (j < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // The bytes read so far form one bad sequence; whatever stopped it starts afresh.
            out.push_back(kReplacementCharacter);
            i += j;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Replaced before the size is chosen, so an invalid value takes the three-byte branch as
    // U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC, for example, splits into 2, 2 and 0x2C and is written as E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view cps) {
    std::string out;
    // Exact for ASCII only; other text makes the string grow.
    out.reserve(cps.size());
    for (char32_t cp : cps) AppendUtf8(out, cp);
    return out;
}

}  // namespace engine
