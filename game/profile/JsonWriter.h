#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace game {

/// Helpers for writing documents the game stores.
class JsonWriter {
public:
    /// The double whose shortest text is the float's shortest text, so 0.7f is written as 0.7
    /// rather than 0.699999988079071 and still reads back as the same float.
    static double Float(float value);
    /// The document as text; never throws (invalid UTF-8 is replaced). `prettyPrint` indents
    /// by four spaces.
    static std::string Dump(const nlohmann::ordered_json& document, bool prettyPrint = false);
};

}  // namespace game
