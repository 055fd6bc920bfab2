#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Random;

/// What fills the not-yet-typed part of a text being typed.
enum class ScrambleMode {
    None,       ///< the old text shows through
    Numerals,   ///< random digits
    Uppercase,  ///< random A-Z
    Lowercase,  ///< random a-z
    All,        ///< random letters and digits
};

/// The text shown `progress` (0..1) of the way through typing `to` over `from`: the first
/// share of `to`'s characters, then either the rest of `from` or, when scrambling, one random
/// character for each character of `to` still to come. Characters are UTF-8 code points; with
/// `richText`, tags such as <color=red> are copied whole and take no time.
std::string TypedText(std::string_view from, std::string_view to, float progress, bool richText,
                      ScrambleMode scramble, Random& random);

}  // namespace engine
