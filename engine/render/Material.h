#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/PropertySheet.h"
#include "engine/render/Shader.h"

namespace engine {

/// A shader by name with property values and keywords. Shared by renderers (std::shared_ptr);
/// copying one gives an independent material with the same values.
class Material : public PropertySheet {
public:
    explicit Material(std::string shaderName = "Lit", std::string name = {});
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& shaderName() const { return shaderName_; }
    void SetShader(std::string shaderName);
    /// The registered shader of that name; null when none is (its draws are skipped).
    std::shared_ptr<const Shader> shader() const;

    /// The value set on this material, else the shader's default.
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    glm::vec4 GetVector(std::string_view name) const;
    glm::vec4 GetVector(int id) const;
    glm::vec4 GetColor(std::string_view name) const { return GetVector(name); }
    glm::vec4 GetColor(int id) const { return GetVector(id); }
    using PropertySheet::SetColor;

    /// "_Color", the main tint (white unless the shader says otherwise).
    glm::vec4 color() const { return GetVector(kColor()); }
    void SetColor(const glm::vec4& value) { SetVector(kColor(), value); }
    /// "_MainTex"; its scale and offset live in "_MainTex_ST" (scale x, y, offset x, y).
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(kMainTex()); }
    void SetMainTexture(std::shared_ptr<Texture2D> texture);
    glm::vec2 mainTextureOffset() const;
    void SetMainTextureOffset(const glm::vec2& offset);
    glm::vec2 mainTextureScale() const;
    void SetMainTextureScale(const glm::vec2& scale);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool on);
    bool IsKeywordEnabled(std::string_view keyword) const;
    /// Sorted.
    const std::vector<std::string>& keywords() const { return keywords_; }

    /// The queue set here, else the shader's.
    int renderQueue() const;
    /// −1 goes back to the shader's queue.
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    /// The blending set here, else the shader's.
    BlendMode blendMode() const;
    void SetBlendMode(std::optional<BlendMode> mode) { blend_ = mode; }

    /// Bit i set when keyword i of `shader` is on here; cached per shader and keyword change.
    std::uint32_t KeywordMask(const Shader& shader) const;

    /// Small number for sorting draws; unique among live materials.
    std::uint32_t sortId() const { return sortId_; }
    /// Rises when the keywords change, so the renderer picks its program again.
    std::uint64_t keywordVersion() const { return keywordVersion_; }

private:
    static int kColor();
    static int kMainTex();
    static int kMainTexST();

    std::string name_;
    std::string shaderName_;
    mutable std::shared_ptr<const Shader> shader_;
    mutable std::uint64_t shaderLookup_ = 0;  // Shader::librarySerial at the last lookup
    std::vector<std::string> keywords_;
    int renderQueue_ = -1;
    std::optional<BlendMode> blend_;
    std::uint32_t sortId_;
    std::uint64_t keywordVersion_ = 0;
    mutable std::uint64_t maskShader_ = 0;  // serial of the shader the cached mask is for
    mutable std::uint64_t maskVersion_ = 0;
    mutable std::uint32_t mask_ = 0;
};

}  // namespace engine
