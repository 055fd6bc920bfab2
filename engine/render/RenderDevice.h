#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Shader.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class DrawList;
struct DrawBatch;
class Material;
class PropertySheet;
class RenderTexture;
class SpriteBatch;
class Texture2D;
struct ParticleVertex;

/// The GL side of the renderer: programs, uploads, targets and draw calls. Every call
/// checks for a live context and does nothing without one; GL objects of a context that has
/// gone are forgotten, not deleted.
class RenderDevice {
public:
    /// What every program of one camera's pass reads.
    struct Globals {
        glm::mat4 view{1}, projection{1}, viewProjection{1}, inverseViewProjection{1};
        glm::vec3 cameraPosition{0};
        glm::vec3 sunDirection{0, 1, 0};  ///< towards the sun
        glm::vec3 sunColor{0};
        glm::vec3 ambient{0};
        glm::vec4 fogColor{0}, fogParams{0}, time{0};
        glm::vec2 targetSize{1};
        glm::vec4 skyTop{0}, skyHorizon{0}, skyGround{0}, skyParams{0};
        bool shadows = false;
        /// Lookups read the map with the moving casters (RenderMovingShadows), not the kept one.
        bool shadowsWithMoving = false;
        glm::mat4 shadowMatrix{1};
        glm::vec4 shadowParams{0};  ///< strength, texel offset, depth bias
    };
    /// Consecutive particle quads drawn with one texture and blend.
    struct ParticleRun {
        const Texture2D* texture = nullptr;
        BlendMode blend = BlendMode::Alpha;
        std::uint32_t firstQuad = 0;
        std::uint32_t quadCount = 0;
    };

    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    /// Readies the device for a frame in the live context; false without one.
    bool Begin();

    /// The window's picture, multisampled when `samples` > 1 and the GPU can.
    void BindScreen(glm::ivec2 size, int samples);
    /// False when the texture's GPU side cannot be made.
    bool BindTarget(RenderTexture& target);
    /// x, y, width, height in pixels; the scissor limits clears to it when not the whole target.
    void SetViewport(const glm::ivec4& viewport, bool scissor);
    void Clear(bool color, const glm::vec4& clearColor, bool depth);

    /// Sends the list's instance data; once per list before DrawBatches.
    void UploadInstances(const DrawList& list);
    void DrawBatches(const DrawList& list, std::size_t begin, std::size_t end, const Globals& g);
    void DrawSky(const Globals& g);
    void DrawParticles(const std::vector<ParticleVertex>& vertices,
                       const std::vector<ParticleRun>& runs, const Globals& g);
    /// Draws the batch's quads from `firstQuad` on (those before it are hidden by it).
    void DrawSprites(const SpriteBatch& batch, glm::ivec2 screenSize, std::uint32_t firstQuad = 0);
    /// Writes the nearest depth where the batch's quads from `firstQuad` on will be drawn
    /// fully opaque and unclipped, so that the view drawn next skips what they will hide. The
    /// viewport must be the whole screen.
    void MaskUnderOpaqueSprites(const SpriteBatch& batch, glm::ivec2 screenSize,
                                std::uint32_t firstQuad);
    /// The last quad of the batch that hides the whole screen (a full-screen rectangle of the
    /// default material, fully opaque in its vertices and texels, not clipped), or -1.
    static int CoveringQuad(const SpriteBatch& batch, glm::ivec2 screenSize);
    /// Depth of the casters seen from the light into the kept shadow map (size² texels), which
    /// holds it until the next call. False when the map or its program cannot be made.
    bool RenderShadowMap(const DrawList& casters, const glm::mat4& lightViewProjection, int size);
    /// The kept map copied into the second one with `casters` drawn over it, through the same
    /// light matrix. False without a kept map.
    bool RenderMovingShadows(const DrawList& casters, const glm::mat4& lightViewProjection);
    /// Resolves the multisampled picture into the window's.
    void PresentScreen(glm::ivec2 size);
    /// The window's picture after PresentScreen, into `out` (which must match the size).
    bool ReadScreen(Texture2D& out);

    /// Samples of the screen target in use (1 when not multisampled).
    int screenSamples() const { return msaaSamples_; }

    /// The GL texture of `texture`, uploading it when new or changed; white when it cannot be.
    static unsigned TextureHandle(Texture2D& texture);

private:
    struct Program;
    Program* GetProgram(const Shader& shader, std::uint32_t keywordMask);
    Program* Compile(const Shader& shader, std::uint32_t keywordMask);
    void Use(Program& p, const Globals* g);
    /// Binds a sprite command's textures beyond the first to the UI shader's extra samplers.
    void BindMoreSpriteTextures(const Program& p, const SpriteBatch::Command& c);
    /// Splits a command into runs of quads that sample one texture and blend alike, leaving
    /// out those that cannot change the picture (into spriteRuns_).
    void PlanSpriteRuns(const SpriteBatch& batch, const SpriteBatch::Command& c,
                        const Material& material, bool uiShader, std::uint32_t fromQuad);
    void SetProperties(Program& p, const Material* material, const Shader& shader,
                       const PropertySheet* const overrides[2], Texture2D* mainTexture);
    void SetBlend(BlendMode mode);
    void SetDepth(bool test, bool write);
    void SetCull(CullMode mode);
    void EnsureShared();
    void EnsureQuadIndices(std::size_t quads);
    unsigned MeshArray(const class Mesh& mesh);
    /// Points the bound mesh's per-instance inputs at instance `first` of the uploaded list.
    void PointAtInstances(std::uint32_t first);
    /// One batch's instances with the vertex array and instance data it needs.
    void DrawInstances(const DrawBatch& b);
    bool EnsureShadowMaps(int size);
    /// Depth of the casters into the bound shadow framebuffer.
    bool DrawCasters(const DrawList& casters, const glm::mat4& lightViewProjection, int size);
    void Forget();

    std::uint32_t generation_ = 0;
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::unique_ptr<Program>> programs_;
    unsigned instanceBuffer_ = 0;
    unsigned spriteArray_ = 0, spriteBuffer_ = 0;
    unsigned particleArray_ = 0, particleBuffer_ = 0;
    unsigned quadIndexBuffer_ = 0;
    std::size_t quadIndexCapacity_ = 0;
    unsigned emptyArray_ = 0;
    unsigned msaaFramebuffer_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    glm::ivec2 msaaSize_{0};
    int msaaSamples_ = 1;
    int maxSamples_ = 1;
    unsigned screenFormat_ = 0;  // GL internal format matching the window's colour buffer
    // The kept map (resting casters) and the copy with the moving ones drawn over it.
    unsigned shadowFramebuffer_[2] = {0, 0}, shadowTexture_[2] = {0, 0};
    int shadowSize_ = 0;
    /// The second map equals the kept one but inside movingDrawn_ (x0, y0, x1, y1 in texels),
    /// where the last moving casters went.
    bool movingCopyValid_ = false;
    glm::ivec4 movingDrawn_{0};
    static glm::ivec4 CasterFootprint(const DrawList& casters, const glm::mat4& lightViewProj,
                                      int size);
    glm::ivec2 screenSize_{0};
    // Cached state; reset at Begin.
    unsigned currentProgram_ = 0;
    int blend_ = -1, depthTest_ = -1, depthWrite_ = -1, cull_ = -1;
    std::uint64_t globalsStamp_ = 0;
    std::shared_ptr<Material> uiMaterial_;
    struct SpriteRun {
        std::uint32_t firstQuad;
        std::uint32_t quadCount;
        int slot;
        bool opaque;
    };
    std::vector<SpriteRun> spriteRuns_;
    std::shared_ptr<Material> particleMaterial_;
};

}  // namespace engine
