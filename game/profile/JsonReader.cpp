/*
 * Parses JSON text without throwing and reads typed fields out of it, noting the path of rejected
 * values. Parse checks the nesting before it runs the parser; a JsonReader then wraps one object,
 * and Child and Elements hand out readers for nested ones that add to the same problem list.
 * Readers keep pointers to the document and the list, so both must outlive them.
 */
#include "game/profile/JsonReader.h"

#include <cfloat>
#include <cmath>

namespace game {

namespace {
// Static, so a reader that falls back to it still holds a valid pointer after its constructor
// returns.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}
}  // namespace

bool JsonReader::NestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash never ends the string, so an escaped quote keeps
            // later brackets counted as text.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With maxDepth 2, [[1]] passes, while the third bracket of [[[1]]] ends the scan.
                if (++depth > maxDepth) return true;
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

nlohmann::json JsonReader::Parse(std::string_view text, int maxDepth) {
    // The parser itself has no depth limit, and a deep document costs memory and stack in
    // everything that walks it afterwards; refuse it before parsing.
    if (NestsDeeperThan(text, maxDepth)) return nlohmann::json(nlohmann::json::value_t::discarded);
    // The last argument turns exceptions off, so bad text gives a discarded value, just as a too
    // deep document does above.
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

// A value that is not an object is replaced by the empty one without a note; Child and Elements do
// that noting themselves.
JsonReader::JsonReader(const nlohmann::json& object, std::string path,
                       std::vector<std::string>& problems)
    : object_(object.is_object() ? &object : &EmptyObject()),
      path_(std::move(path)),
      problems_(&problems) {}

const nlohmann::json* JsonReader::Find(const char* key) const {
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

bool JsonReader::Has(const char* key) const {
    return Find(key) != nullptr;
}

void JsonReader::Note(const char* key) const {
    problems_->push_back(path_.empty() ? std::string(key) : path_ + "." + key);
}

void JsonReader::Note(const char* key, std::size_t index) const {
    Note(key);
    // Extends the path that the other Note has just pushed, giving for example carIds[2].
    problems_->back().append("[").append(std::to_string(index)).append("]");
}

bool JsonReader::ToInt(const nlohmann::json& value, int& out, int min, int max) {
    // nlohmann's is_number_integer is also true for unsigned numbers, so these have to be handled
    // first, before a value above the int64 range could reach the signed branch.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        // A negative max cast to unsigned would become huge and let everything through, so it is
        // ruled out first. Past this line v is at most INT_MAX and the casts below lose nothing.
        if (max < 0 || v > static_cast<std::uint64_t>(max)) return false;
        if (static_cast<std::int64_t>(v) < min) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < min || v > max) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_float()) {
        // Another writer may store 7 as 7.0; a fraction is not an int.
        double v = value.get<double>();
        if (!std::isfinite(v) || v != std::trunc(v)) return false;
        if (v < static_cast<double>(min) || v > static_cast<double>(max)) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

void JsonReader::Read(const char* key, int& out, int min, int max) const {
    const nlohmann::json* v = Find(key);
    // ToInt writes out only on success, so a refused number keeps the old value.
    if (v && !ToInt(*v, out, min, max)) Note(key);
}

void JsonReader::Read(const char* key, float& out, float min, float max) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_number()) return Note(key);
    double d = v->get<double>();
    // Converting a double outside the float range is undefined; NaN fails both comparisons.
    if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max))) return Note(key);
    out = static_cast<float>(d);
}

void JsonReader::Read(const char* key, float& out) const {
    Read(key, out, -FLT_MAX, FLT_MAX);
}

void JsonReader::Read(const char* key, bool& out) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_boolean()) return Note(key);
    out = v->get<bool>();
}

void JsonReader::Read(const char* key, std::string& out) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_string()) return Note(key);
    out = v->get_ref<const std::string&>();
}

void JsonReader::Read(const char* key, std::vector<bool>& out) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_array()) return Note(key);
    // Cleared only after the type check, so a non-array keeps the old list. Bad elements just drop
    // out: [true, 1, false] gives true, false and a note for index 1.
    out.clear();
    for (std::size_t i = 0; i < v->size(); ++i) {
        const auto& e = (*v)[i];
        if (e.is_boolean())
            out.push_back(e.get<bool>());
        else
            Note(key, i);
    }
}

void JsonReader::Read(const char* key, std::vector<std::string>& out) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_array()) return Note(key);
    out.clear();
    for (std::size_t i = 0; i < v->size(); ++i) {
        const auto& e = (*v)[i];
        if (e.is_string())
            out.push_back(e.get_ref<const std::string&>());
        else
            Note(key, i);
    }
}

JsonReader JsonReader::Child(const char* key) const {
    std::string path = path_.empty() ? std::string(key) : path_ + "." + key;
    const nlohmann::json* v = Find(key);
    if (v && !v->is_object()) Note(key);
    // Absent and mistyped keys both end in a reader over the empty object, so calls can be chained
    // without a null check.
    return JsonReader(v ? *v : EmptyObject(), std::move(path), *problems_);
}

std::vector<JsonReader> JsonReader::Elements(const char* key) const {
    std::vector<JsonReader> out;
    const nlohmann::json* v = Find(key);
    if (!v) return out;
    if (!v->is_array()) {
        Note(key);
        return out;
    }
    std::string path = path_.empty() ? std::string(key) : path_ + "." + key;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const auto& e = (*v)[i];
        // The path carries the array index, not the position in the result, so skipped elements do
        // not shift it: the second element of rewardedAdCounters is rewardedAdCounters[1] even
        // when the first was refused.
        if (e.is_object())
            out.emplace_back(e, std::string(path).append("[").append(std::to_string(i)).append("]"),
                             *problems_);
        else
            Note(key, i);
    }
    return out;
}

}  // namespace game
