#include "engine/render/SunShadow.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// ---------------------------------------------------------------- record

bool SunShadow::Record::Update(const DrawList& list, const glm::mat4& light, int size,
                               std::uint32_t context) {
    const auto& batches = list.batches();
    const auto& instances = list.instances();
    bool same = valid_ && light_ == light && size_ == size && context_ == context &&
                draws_.size() == batches.size() && models_.size() == instances.size();
    for (std::size_t i = 0; same && i < batches.size(); ++i) {
        const DrawBatch& b = batches[i];
        same = draws_[i] == Draw{b.mesh->sortId(), b.mesh->version(), b.subMesh.firstIndex,
                                 b.subMesh.indexCount, b.instanceCount};
    }
    for (std::size_t i = 0; same && i < instances.size(); ++i)
        same = models_[i] == instances[i].model;
    if (same) return false;

    valid_ = true;
    light_ = light;
    size_ = size;
    context_ = context;
    draws_.clear();
    for (const DrawBatch& b : batches)
        draws_.push_back({b.mesh->sortId(), b.mesh->version(), b.subMesh.firstIndex,
                          b.subMesh.indexCount, b.instanceCount});
    models_.clear();
    for (const InstanceData& d : instances) models_.push_back(d.model);
    return true;
}

// ---------------------------------------------------------------- plan

SunShadow::Plan SunShadow::Prepare(const Camera& cam, const glm::vec3& lightDir,
                                   const std::vector<MeshRenderer*>& renderers, std::uint64_t frame,
                                   int mapSize, float shadowDistance, std::uint32_t context) {
    Plan plan;
    plan.lightViewProjection = Fit(cam, lightDir, mapSize, shadowDistance);
    Sort(renderers, frame);
    Frustum box(plan.lightViewProjection);
    glm::vec3 camPos = cam.transform().position();
    resting_.Build(restingRenderers_, box, cam.cullingMask, camPos,
                   DrawList::Purpose::ShadowCasters);
    moving_.Build(movingRenderers_, box, cam.cullingMask, camPos, DrawList::Purpose::ShadowCasters);

    bool anyMoving = !moving_.batches().empty();
    plan.anyCasters = anyMoving || !resting_.batches().empty();
    if (!plan.anyCasters) {
        // Nothing is looked up; the kept map may stay as it is for when casters come back.
        movingRecord_.Clear();
        return plan;
    }
    plan.redrawResting =
        restingRecord_.Update(resting_, plan.lightViewProjection, mapSize, context);
    if (anyMoving) {
        bool movingChanged =
            movingRecord_.Update(moving_, plan.lightViewProjection, mapSize, context);
        plan.redrawMoving = plan.redrawResting || movingChanged;
        plan.readMoving = true;
    } else {
        movingRecord_.Clear();
    }
    return plan;
}

void SunShadow::Forget() {
    restingRecord_.Clear();
    movingRecord_.Clear();
}

// A caster's pose is compared exactly: the same matrix and mesh give the same depths, and
// anything else, however small, could show.
void SunShadow::Sort(const std::vector<MeshRenderer*>& renderers, std::uint64_t frame) {
    restingRenderers_.clear();
    movingRenderers_.clear();
    for (MeshRenderer* r : renderers) {
        if (!r || !r->mesh || !r->castShadows) continue;
        MeshRenderer::ShadowPose& pose = r->shadowPose;
        if (pose.frame != frame) {
            const glm::mat4& model = r->transform().localToWorldMatrix();
            const Mesh& mesh = *r->mesh;
            if (pose.mesh == 0) {
                // First seen: a level's pieces go straight into the kept map; one that turns out
                // to move leaves it on its next frame.
                pose.stillFrames = kSettleFrames;
            } else if (pose.model != model || pose.mesh != mesh.sortId() ||
                       pose.meshVersion != mesh.version()) {
                pose.stillFrames = 0;
            } else if (pose.stillFrames < kSettleFrames) {
                ++pose.stillFrames;
            }
            pose.model = model;
            pose.mesh = mesh.sortId();
            pose.meshVersion = mesh.version();
            pose.frame = frame;
        }
        (pose.stillFrames >= kSettleFrames ? restingRenderers_ : movingRenderers_).push_back(r);
    }
}

// ---------------------------------------------------------------- box

// A light-space box around the camera's view out to the shadow distance. A sphere around that
// slice keeps the box the same size however the camera turns. The box's centre sits on a grid
// of whole steps (each a whole number of texels, so shadow edges do not crawl) and stays put
// while the sphere's centre is within a step of it, which the step of margin allows. Moving on
// rounds to the nearest grid point, at most half a step away, so a view wavering about one
// place does not flip the box back and forth.
glm::mat4 SunShadow::Fit(const Camera& cam, const glm::vec3& lightDir, int mapSize,
                         float shadowDistance) {
    float nearD = cam.nearClipPlane;
    float farD = std::max(nearD, std::min(cam.farClipPlane, shadowDistance));
    glm::vec3 corners[8];
    int k = 0;
    for (float d : {nearD, farD})
        for (float y : {0.0f, 1.0f})
            for (float x : {0.0f, 1.0f}) corners[k++] = cam.ViewportToWorldPoint({x, y, d});
    glm::vec3 centre(0);
    for (const glm::vec3& c : corners) centre += c / 8.0f;
    float radius = 0;
    for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::max(1.0f, std::ceil(radius));

    glm::vec3 up = std::fabs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(glm::vec3(0), lightDir, up);
    glm::vec3 c = glm::vec3(view * glm::vec4(centre, 1.0f));

    int size = std::max(mapSize, 8);
    int stepTexels = std::min(kFitStepTexels, size / 8);
    float texel = 2.0f * radius / static_cast<float>(size - 2 * stepTexels);
    float step = texel * static_cast<float>(stepTexels);
    float half = texel * static_cast<float>(size) * 0.5f;  // radius + a step

    bool keep = fitValid_ && fitDirection_ == lightDir && fitRadius_ == radius &&
                fitSize_ == size &&
                glm::all(glm::lessThanEqual(glm::abs(c - fitCentre_), glm::vec3(step)));
    if (!keep) {
        fitCentre_ = glm::round(c / step) * step;
        fitDirection_ = lightDir;
        fitRadius_ = radius;
        fitSize_ = size;
        fitValid_ = std::isfinite(fitCentre_.x + fitCentre_.y + fitCentre_.z);
    }
    const glm::vec3& s = fitCentre_;
    // Casters up to this far beyond the slice, towards the sun, still throw their shadow in.
    float behind = radius + 100.0f;
    glm::mat4 proj = glm::orthoLH_NO(s.x - half, s.x + half, s.y - half, s.y + half,
                                     s.z - behind - step, s.z + half);
    return proj * view;
}

}  // namespace engine
