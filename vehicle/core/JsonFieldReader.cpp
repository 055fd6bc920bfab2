/*
 * Looks up keys in one JSON object and copies a value out only when its type and range pass. The
 * Read overloads and ReadChoice share one path: Find gets the raw value, an absent key returns at
 * once without complaint, a good value is written, and anything else falls through to Note, which
 * appends the key's dotted path to the caller's list. Child carries that path and the same list
 * down into nested objects.
 */
#include "vehicle/core/JsonFieldReader.h"

#include <cmath>

namespace vehicle {

namespace {

bool FiniteNumber(const nlohmann::json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
}

}  // namespace

JsonFieldReader::JsonFieldReader(const nlohmann::json& object, std::string path,
                                 std::vector<std::string>& problems)
    : object_(object.is_object() ? &object : nullptr),
      path_(std::move(path)),
      problems_(&problems) {}

const nlohmann::json* JsonFieldReader::Find(const char* key) const {
    if (!object_) return nullptr;
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

bool JsonFieldReader::Has(const char* key) const {
    return Find(key) != nullptr;
}

void JsonFieldReader::Note(const char* key, std::string_view what) const {
    // With path "body" and key "size" the entry is "body.size"; a `what` of "not an object" makes
    // it "body.size (not an object)".
    std::string entry = path_.empty() ? std::string(key) : path_ + "." + key;
    if (!what.empty()) entry += std::string(" (") + std::string(what) + ")";
    problems_->push_back(std::move(entry));
}

void JsonFieldReader::Read(const char* key, float& out, float min, float max) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    double d = 0;
    if (FiniteNumber(*v, d) && d >= min && d <= max) {
        out = static_cast<float>(d);
        return;
    }
    Note(key);
}

void JsonFieldReader::Read(const char* key, int& out, int min, int max) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    double d = 0;
    // A whole number written as 3.0 passes, 2.5 does not. The range test runs on the double before
    // the cast, so a number too large for int is refused instead of overflowing.
    if (FiniteNumber(*v, d) && d == std::floor(d) && d >= min && d <= max) {
        out = static_cast<int>(d);
        return;
    }
    Note(key);
}

void JsonFieldReader::Read(const char* key, bool& out) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (v->is_boolean()) {
        out = v->get<bool>();
        return;
    }
    Note(key);
}

void JsonFieldReader::Read(const char* key, std::string& out) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (v->is_string()) {
        out = v->get<std::string>();
        return;
    }
    Note(key);
}

void JsonFieldReader::Read(const char* key, glm::vec3& out, float min, float max) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (v->is_array() && v->size() == 3) {
        // Gathered in a temporary, so a bad third number leaves `out` untouched rather than half
        // written.
        glm::vec3 r(0);
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i) {
            double d = 0;
            ok = FiniteNumber((*v)[i], d) && d >= min && d <= max;
            r[i] = static_cast<float>(d);
        }
        if (ok) {
            out = r;
            return;
        }
    }
    Note(key);
}

void JsonFieldReader::ReadChoice(const char* key, int& out,
                                 const std::vector<std::string_view>& names) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Exact, case-sensitive match; if a name is listed twice, the first index wins.
            if (names[i] == s) {
                out = static_cast<int>(i);
                return;
            }
        }
    }
    Note(key);
}

JsonFieldReader JsonFieldReader::Child(const char* key) const {
    // Static because the new reader keeps a pointer to it, and a local would dangle after the
    // return. It is null rather than an object, so reads through the child of an absent key find
    // nothing and report nothing.
    static const nlohmann::json kNothing;
    const nlohmann::json* v = Find(key);
    if (v && !v->is_object()) Note(key, "not an object");
    return JsonFieldReader(v ? *v : kNothing, path_.empty() ? key : path_ + "." + key,
                           *problems_);
}

}  // namespace vehicle
