#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The code point that stands in for bytes that are not valid UTF-8.
constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Decodes UTF-8. Each malformed sequence (a stray continuation byte, a cut-off sequence, an
/// overlong form, a surrogate, a value beyond U+10FFFF) becomes one U+FFFD and decoding goes
/// on with the next byte that could start a character, so bad text shows as marks instead of
/// eating its neighbours.
std::u32string DecodeUtf8(std::string_view text);
/// Encodes code points; invalid ones are written as U+FFFD.
std::string EncodeUtf8(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine
