#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/profile/JsonReader.h"

namespace game {

/// Writes a list as the object {"Items": [...]} and reads it back, for element types that
/// nlohmann can convert (to_json / from_json). Records with FromJson(const JsonReader&) are
/// read through it.
template <class T>
class JsonArrayWrapper {
public:
    static std::string ToJson(const std::vector<T>& array) { return ToJson(array, false); }

    /// `prettyPrint` indents by four spaces.
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
        nlohmann::json items = nlohmann::json::array();
        for (const T& item : array) items.push_back(nlohmann::json(item));
        nlohmann::json document = nlohmann::json::object();
        document["Items"] = std::move(items);
        return document.dump(prettyPrint ? 4 : -1, ' ', false,
                             nlohmann::json::error_handler_t::replace);
    }

    /// The elements of the "Items" array; empty when the text is not such an object. Elements
    /// that do not convert to T are skipped.
    static std::vector<T> FromJson(std::string_view json) {
        std::vector<T> out;
        nlohmann::json document = JsonReader::Parse(json);
        if (!document.is_object()) return out;
        auto items = document.find("Items");
        if (items == document.end() || !items->is_array()) return out;
        for (const auto& element : *items) {
            T item{};
            if (Convert(element, item)) out.push_back(std::move(item));
        }
        return out;
    }

private:
    static bool Convert(const nlohmann::json& element, T& out) {
        // nlohmann converts numbers with a plain cast (undefined when out of range) and
        // reports other mismatches by throwing: check the simple types here.
        if constexpr (std::is_same_v<T, bool>) {
            if (!element.is_boolean()) return false;
            out = element.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (element.is_number_unsigned()) {
                auto v = element.get<std::uint64_t>();
                if (!std::in_range<T>(v)) return false;
                out = static_cast<T>(v);
            } else if (element.is_number_integer()) {
                auto v = element.get<std::int64_t>();
                if (!std::in_range<T>(v)) return false;
                out = static_cast<T>(v);
            } else {
                return false;
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!element.is_number()) return false;
            double v = element.get<double>();
            if (!(v >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                  v <= static_cast<double>(std::numeric_limits<T>::max())))
                return false;
            out = static_cast<T>(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!element.is_string()) return false;
            out = element.get_ref<const std::string&>();
        } else if constexpr (requires(T & t, const JsonReader& r) { t.FromJson(r); }) {
            // The profile's records read themselves from an object, checking every field.
            if (!element.is_object()) return false;
            std::vector<std::string> problems;
            out.FromJson(JsonReader(element, "", problems));
        } else {
            // Other types convert through nlohmann, which reports a mismatch by throwing;
            // such an element is skipped.
            try {
                out = element.template get<T>();
            } catch (const nlohmann::json::exception&) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace game
