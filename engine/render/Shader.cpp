/*
 * Keeps two process-wide tables, one of shaders by name and one of property names by number, each
 * built on first use. The first access to the shader table also adds the built-ins, so lookups,
 * registrations and serial queries all see them. Constructing a shader trims its definition and
 * turns property names into ids, which later default lookups compare instead of strings.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/render/BuiltinShaders.h"

namespace engine {
namespace {

// Lets the id table be searched with a string_view without building a std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct PropertyTable {
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> ids;
    std::vector<std::string> names;
};

PropertyTable& Properties() {
    static PropertyTable table;
    return table;
}

struct Library {
    std::map<std::string, std::shared_ptr<const Shader>, std::less<>> shaders;
    std::uint64_t nextSerial = 1;
    bool builtinsAdded = false;
};

Library& Shaders() {
    static Library library;
    if (!library.builtinsAdded) {
        library.builtinsAdded = true;
        for (auto& [name, def] : BuiltinShaders::Definitions()) {
            auto shader = std::make_shared<const Shader>(name, def, library.nextSerial++);
            library.shaders[name] = shader;
        }
    }
    return library;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    // The size test comes first because the subtraction is unsigned and would wrap for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

Shader::Shader(std::string name, Definition definition, std::uint64_t serial)
    : name_(std::move(name)), definition_(std::move(definition)), serial_(serial) {
    if (definition_.instanced.size() > 2) definition_.instanced.resize(2);
    for (const std::string& p : definition_.instanced) instancedIds_.push_back(PropertyToID(p));
    for (auto& [p, v] : definition_.defaults) defaultIds_.emplace_back(PropertyToID(p), v);
    // Cut before the lookups below, so a keyword declared 17th or later gets index −1 and counts
    // as undeclared.
    if (definition_.keywords.size() > 16) definition_.keywords.resize(16);
    mainTextureKeyword_ = KeywordIndex("MAIN_TEXTURE");
    shadowsKeyword_ = KeywordIndex("SHADOWS");
}

int Shader::KeywordIndex(std::string_view keyword) const {
    for (std::size_t i = 0; i < definition_.keywords.size(); ++i)
        if (definition_.keywords[i] == keyword) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
    Library& lib = Shaders();
    auto it = lib.shaders.find(name);
    return it == lib.shaders.end() ? nullptr : it->second;
}

std::shared_ptr<const Shader> Shader::Register(std::string name, Definition definition) {
    Library& lib = Shaders();
    auto shader = std::make_shared<const Shader>(name, std::move(definition), lib.nextSerial++);
    // Holders of a replaced shader keep the old object alive through their own pointer; only the
    // table's entry changes.
    lib.shaders[std::move(name)] = shader;
    return shader;
}

std::uint64_t Shader::librarySerial() {
    return Shaders().nextSerial;
}

int Shader::PropertyToID(std::string_view name) {
    PropertyTable& t = Properties();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    // Ids are positions in names: the first name gets 0, the next 1. Entries are never removed, so
    // an id stays valid.
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string empty;
    PropertyTable& t = Properties();
    if (id < 0 || id >= static_cast<int>(t.names.size())) return empty;
    return t.names[id];
}

bool Shader::DeclaresKeyword(std::string_view keyword) const {
    return KeywordIndex(keyword) >= 0;
}

glm::vec4 Shader::DefaultValue(int id) const {
    // The first entry wins when a property is listed twice.
    for (auto& [pid, v] : defaultIds_)
        if (pid == id) return v;
    if (EndsWith(PropertyName(id), "_ST")) return {1, 1, 0, 0};
    return glm::vec4(0);
}

}  // namespace engine
