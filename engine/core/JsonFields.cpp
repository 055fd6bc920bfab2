#include "engine/core/JsonFields.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

const Json& EmptyObject() {
    static const Json empty = Json::object();
    return empty;
}

bool InRange(double v, double lo, double hi) {
    // NaN fails both comparisons; an infinity fails one of them whenever the bounds are finite.
    return std::isfinite(v) && v >= lo && v <= hi;
}

}  // namespace

bool JsonFields::NestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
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

Json JsonFields::Parse(std::string_view text, int maxDepth) {
    // The parser itself has no depth limit, and a deep document costs memory and stack in
    // everything that walks it afterwards; refuse it before parsing.
    if (NestsDeeperThan(text, maxDepth)) return Json(Json::value_t::discarded);
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

Json JsonFields::ParseDroppingDeeper(std::string_view text, int maxDepth) {
    Json::parser_callback_t depthLimit = [maxDepth](int depth, Json::parse_event_t, Json&) {
        return depth <= maxDepth;
    };
    return Json::parse(text.begin(), text.end(), depthLimit, false);
}

std::string JsonFields::NumberRange(double lo, double hi) {
    char text[64];
    std::snprintf(text, sizeof text, "a number from %g to %g", lo, hi);
    return text;
}

std::string JsonFields::WholeNumberRange(std::int64_t lo, std::int64_t hi) {
    return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::optional<double> JsonFields::Number(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<std::int64_t> JsonFields::Integer(const Json& value) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

bool JsonFields::ToInt(const Json& value, int& out, int min, int max) {
    if (std::optional<std::int64_t> v = Integer(value)) {
        if (*v < min || *v > max) return false;
        out = static_cast<int>(*v);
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

std::string JsonFields::Joined(const std::vector<std::string>& paths, std::size_t most) {
    std::string all;
    for (std::size_t i = 0; i < paths.size() && i < most; ++i) all += (i ? ", " : "") + paths[i];
    if (paths.size() > most) all += ", ...";
    return all;
}

void JsonFields::WarnOnce(std::string_view key, std::string_view what,
                          const std::vector<std::string>& paths) {
    if (!paths.empty()) Log::WarningOnce(key, what, Joined(paths));
}

JsonFields::JsonFields(const Json& object, std::string path, std::vector<std::string>* problems,
                       const JsonProblemSink* sink, bool dotAtRoot)
    : object_(object.is_object() ? &object : &EmptyObject()),
      isObject_(object.is_object()),
      path_(std::move(path)),
      problems_(problems),
      sink_(sink),
      dotAtRoot_(dotAtRoot) {}

JsonFields::JsonFields(const Json& object, std::string path, std::vector<std::string>& problems)
    : JsonFields(object, std::move(path), &problems, nullptr, false) {}

JsonFields::JsonFields(const Json& object, std::string path, const JsonProblemSink& sink)
    : JsonFields(object, std::move(path), nullptr, &sink, false) {}

JsonFields JsonFields::Nested(const Json& object, std::string path) const {
    return JsonFields(object, std::move(path), problems_, sink_, false);
}

const Json* JsonFields::Find(const char* key) const {
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

std::string JsonFields::PathOf(std::string_view key) const {
    if (path_.empty() && !dotAtRoot_) return std::string(key);
    return path_ + "." + std::string(key);
}

void JsonFields::NoteAt(std::string path, std::string_view note) const {
    if (sink_) {
        (*sink_)({JsonProblem::Kind::BadValue, std::move(path), std::string(note)});
        return;
    }
    if (!note.empty()) path.append(" (").append(note).append(")");
    problems_->push_back(std::move(path));
}

void JsonFields::Note(std::string_view key, std::string_view note) const {
    NoteAt(PathOf(key), note);
}

bool JsonFields::Refuse(const char* key, std::string_view mustBe) const {
    // A path list names the value only; a sink also learns what it must be.
    if (sink_)
        Note(key, mustBe);
    else
        Note(key);
    return false;
}

void JsonFields::NoteUnknownKeys(std::initializer_list<std::string_view> known) const {
    for (const auto& [key, value] : object_->items()) {
        bool isKnown = false;
        for (std::string_view k : known) isKnown = isKnown || k == key;
        if (isKnown) continue;
        if (sink_)
            (*sink_)({JsonProblem::Kind::UnknownKey, PathOf(key), ""});
        else
            problems_->push_back(PathOf(key));
    }
}

bool JsonFields::Read(const char* key, int& out, int min, int max) const {
    const Json* v = Find(key);
    if (!v) return false;
    if (!ToInt(*v, out, min, max)) return Refuse(key, WholeNumberRange(min, max));
    return true;
}

bool JsonFields::ReadInteger(const char* key, std::int64_t& out, std::int64_t min,
                             std::int64_t max) const {
    const Json* v = Find(key);
    if (!v) return false;
    std::optional<std::int64_t> n = Integer(*v);
    if (!n || *n < min || *n > max) return Refuse(key, WholeNumberRange(min, max));
    out = *n;
    return true;
}

bool JsonFields::Read(const char* key, double& out, double min, double max,
                      std::string_view mustBe) const {
    const Json* v = Find(key);
    if (!v) return false;
    if (!v->is_number() || !InRange(v->get<double>(), min, max))
        return Refuse(key, mustBe.empty() ? NumberRange(min, max) : std::string(mustBe));
    out = v->get<double>();
    return true;
}

bool JsonFields::Read(const char* key, float& out, float min, float max) const {
    double d = 0;
    if (!Read(key, d, min, max)) return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonFields::Read(const char* key, float& out) const {
    return Read(key, out, -FLT_MAX, FLT_MAX);
}

bool JsonFields::Read(const char* key, bool& out) const {
    const Json* v = Find(key);
    if (!v) return false;
    if (!v->is_boolean()) return Refuse(key, "true or false");
    out = v->get<bool>();
    return true;
}

bool JsonFields::Read(const char* key, std::string& out) const {
    return ReadText(key, out, nullptr, "text");
}

bool JsonFields::ReadText(const char* key, std::string& out,
                          const std::function<bool(std::string_view)>& valid,
                          std::string_view mustBe) const {
    const Json* v = Find(key);
    if (!v) return false;
    if (!v->is_string()) return Refuse(key, mustBe);
    const std::string& s = v->get_ref<const std::string&>();
    if (valid && !valid(s)) return Refuse(key, mustBe);
    out = s;
    return true;
}

bool JsonFields::ReadChoice(const char* key, int& out,
                            std::initializer_list<std::string_view> names) const {
    std::string name;
    std::string mustBe;
    for (std::string_view n : names)
        mustBe.append(mustBe.empty() ? "one of \"" : ", \"").append(n).append("\"");
    if (!ReadText(
            key, name,
            [&](std::string_view s) {
                for (std::string_view n : names)
                    if (n == s) return true;
                return false;
            },
            mustBe))
        return false;
    int index = 0;
    for (std::string_view n : names) {
        if (n == name) break;
        ++index;
    }
    out = index;
    return true;
}

bool JsonFields::ReadVector(const Json& value, int n, float* out, float min, float max,
                            const std::string& path) const {
    std::vector<float> read;
    bool ok = value.is_array() && value.size() == static_cast<std::size_t>(n);
    for (std::size_t i = 0; ok && i < value.size(); ++i) {
        const Json& e = value[i];
        ok = e.is_number() && InRange(e.get<double>(), min, max);
        if (ok) read.push_back(static_cast<float>(e.get<double>()));
    }
    if (!ok) {
        char mustBe[96];
        std::snprintf(mustBe, sizeof mustBe, "%d numbers from %g to %g", n, min, max);
        NoteAt(path, sink_ ? std::string_view(mustBe) : std::string_view());
        return false;
    }
    for (int i = 0; i < n; ++i) out[i] = read[static_cast<std::size_t>(i)];
    return true;
}

template <class T, class Take>
void JsonFields::ReadList(const char* key, std::vector<T>& out, Take take) const {
    const Json* v = Find(key);
    if (!v) return;
    if (!v->is_array()) {
        Refuse(key, "a list");
        return;
    }
    out.clear();
    for (std::size_t i = 0; i < v->size(); ++i)
        if (!take((*v)[i], out)) NoteAt(PathOf(key) + "[" + std::to_string(i) + "]");
}

void JsonFields::Read(const char* key, std::vector<bool>& out) const {
    ReadList(key, out, [](const Json& e, std::vector<bool>& list) {
        if (e.is_boolean()) list.push_back(e.get<bool>());
        return e.is_boolean();
    });
}

void JsonFields::Read(const char* key, std::vector<std::string>& out) const {
    ReadList(key, out, [](const Json& e, std::vector<std::string>& list) {
        if (e.is_string()) list.push_back(e.get_ref<const std::string&>());
        return e.is_string();
    });
}

JsonFields JsonFields::Child(const char* key, std::string_view note) const {
    const Json* v = Find(key);
    if (v && !v->is_object()) Note(key, sink_ ? std::string_view("an object") : note);
    return Nested(v ? *v : EmptyObject(), PathOf(key));
}

const Json* JsonFields::Object(const char* key) const {
    const Json* v = Find(key);
    if (!v) return nullptr;
    if (!v->is_object()) {
        Refuse(key, "an object");
        return nullptr;
    }
    return v;
}

std::optional<JsonFields> JsonFields::Section(const char* key) const {
    const Json* v = Object(key);
    if (!v) return std::nullopt;
    return Nested(*v, PathOf(key));
}

std::vector<JsonFields> JsonFields::Elements(const char* key) const {
    std::vector<JsonFields> out;
    const Json* v = Find(key);
    if (!v) return out;
    if (!v->is_array()) {
        Refuse(key, "a list");
        return out;
    }
    std::string path = PathOf(key);
    for (std::size_t i = 0; i < v->size(); ++i) {
        std::string at = path + "[" + std::to_string(i) + "]";
        if ((*v)[i].is_object())
            out.push_back(Nested((*v)[i], std::move(at)));
        else
            NoteAt(std::move(at));
    }
    return out;
}

}  // namespace engine
