/*
 * Answers what a draw asks of a material: its own values, queue and blending come first, then
 * those of the shader found by name. Const getters fill two caches, the shader pointer and the
 * keyword mask, which are renewed when the library serial or keywordVersion_ has moved. The
 * keyword list stays sorted and free of duplicates, because its lookups are binary searches.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/render/SortId.h"

namespace engine {

int Material::kColor() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}

int Material::kMainTex() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

int Material::kMainTexST() {
    static const int id = Shader::PropertyToID("_MainTex_ST");
    return id;
}

Material::Material(std::string shaderName, std::string name)
    : name_(std::move(name)), shaderName_(std::move(shaderName)), sortId_(NextSortId()) {}

// The copy takes a fresh sortId_, since ids must differ between live materials, and starts with an
// unfilled mask cache.
Material::Material(const Material& other)
    : PropertySheet(other),
      name_(other.name_),
      shaderName_(other.shaderName_),
      shader_(other.shader_),
      shaderLookup_(other.shaderLookup_),
      keywords_(other.keywords_),
      renderQueue_(other.renderQueue_),
      blend_(other.blend_),
      sortId_(NextSortId()) {}

void Material::SetShader(std::string shaderName) {
    shaderName_ = std::move(shaderName);
    shaderLookup_ = 0;
    // Raised although no keyword changed: this number is what makes the renderer pick its program
    // again.
    ++keywordVersion_;
}

std::shared_ptr<const Shader> Material::shader() const {
    std::uint64_t now = Shader::librarySerial();
    // A null result is cached too, so an unknown name is not searched for again until the library
    // serial changes.
    if (shaderLookup_ != now) {
        shader_ = Shader::Find(shaderName_);
        shaderLookup_ = now;
    }
    return shader_;
}

float Material::GetFloat(std::string_view name) const {
    return GetFloat(Shader::PropertyToID(name));
}

float Material::GetFloat(int id) const {
    return GetVector(id).x;
}

glm::vec4 Material::GetVector(std::string_view name) const {
    return GetVector(Shader::PropertyToID(name));
}

glm::vec4 Material::GetVector(int id) const {
    // A texture stored under this id reads as zero; it does not fall through to the shader's
    // default.
    if (const PropertyValue* v = Find(id))
        return v->type == PropertyType::Texture ? glm::vec4(0) : v->vector;
    auto s = shader();
    return s ? s->DefaultValue(id) : glm::vec4(0);
}

void Material::SetMainTexture(std::shared_ptr<Texture2D> texture) {
    SetTexture(kMainTex(), std::move(texture));
}

glm::vec2 Material::mainTextureOffset() const {
    glm::vec4 st = GetVector(kMainTexST());
    return {st.z, st.w};
}

void Material::SetMainTextureOffset(const glm::vec2& offset) {
    // Starts from the effective value so the scale survives, even one that comes from the shader:
    // (2, 2, 0, 0) with offset (0.5, 0) becomes (2, 2, 0.5, 0).
    glm::vec4 st = GetVector(kMainTexST());
    SetVector(kMainTexST(), {st.x, st.y, offset.x, offset.y});
}

glm::vec2 Material::mainTextureScale() const {
    glm::vec4 st = GetVector(kMainTexST());
    return {st.x, st.y};
}

void Material::SetMainTextureScale(const glm::vec2& scale) {
    glm::vec4 st = GetVector(kMainTexST());
    SetVector(kMainTexST(), {scale.x, scale.y, st.z, st.w});
}

void Material::EnableKeyword(std::string_view keyword) {
    // lower_bound gives both the match and the insertion point that keeps the order. A repeated
    // enable returns before the version rises.
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    if (it != keywords_.end() && *it == keyword) return;
    keywords_.insert(it, std::string(keyword));
    ++keywordVersion_;
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    if (it == keywords_.end() || *it != keyword) return;
    keywords_.erase(it);
    ++keywordVersion_;
}

void Material::SetKeyword(std::string_view keyword, bool on) {
    if (on)
        EnableKeyword(keyword);
    else
        DisableKeyword(keyword);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::binary_search(keywords_.begin(), keywords_.end(), keyword);
}

// Bits follow the shader's declaration order, not the sorted order here: with the first and third
// declared keywords on, the mask is 1 | 4 = 5. Keywords the shader does not declare add no bit.
std::uint32_t Material::KeywordMask(const Shader& shader) const {
    if (maskShader_ == shader.serial() && maskVersion_ == keywordVersion_) return mask_;
    std::uint32_t mask = 0;
    const auto& declared = shader.definition().keywords;
    for (std::size_t i = 0; i < declared.size(); ++i)
        if (IsKeywordEnabled(declared[i])) mask |= 1u << i;
    mask_ = mask;
    maskShader_ = shader.serial();
    maskVersion_ = keywordVersion_;
    return mask;
}

int Material::renderQueue() const {
    // Any negative value counts as unset, so 0 is a real queue.
    if (renderQueue_ >= 0) return renderQueue_;
    auto s = shader();
    return s ? s->state().queue : 2000;
}

BlendMode Material::blendMode() const {
    if (blend_) return *blend_;
    auto s = shader();
    return s ? s->state().blend : BlendMode::Opaque;
}

}  // namespace engine
