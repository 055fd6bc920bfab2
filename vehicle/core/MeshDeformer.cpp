#include "vehicle/core/MeshDeformer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace vehicle {

namespace {

// Smooth bell: 1 at the centre, 0 with zero slope at the rim.
float Falloff(float distance, float radius) {
    float t = distance / radius;
    if (t >= 1) return 0;
    // At half the radius t is 0.5, a is 0.75 and the weight is 0.5625.
    float a = 1 - t * t;
    return a * a;
}

void MoveVertex(glm::vec3& p, const glm::vec3& original, const glm::vec3& delta, float maxOffset) {
    // The limit applies to the total offset from the original, not to this one push, so repeated
    // dents add up only as far as maxOffset. With a limit of 0.2, an offset 0.5 long is scaled by
    // 0.4 and keeps its direction.
    glm::vec3 offset = p + delta - original;
    float len = glm::length(offset);
    if (len > maxOffset && len > 0) offset *= maxOffset / len;
    p = original + offset;
}

}  // namespace

void MeshDeformer::Bind(const engine::Mesh& mesh, DeformationMode mode, int resolution) {
    mode_ = mode;
    original_ = mesh.positions;
    originalNormals_ = mesh.normals;
    clusterCentre_.clear();
    clusterStart_.clear();
    clusterVertices_.clear();
    if (mode != DeformationMode::Fast || original_.empty()) return;

    resolution = std::clamp(resolution, 1, 64);
    glm::vec3 lo = original_[0], hi = original_[0];
    for (const glm::vec3& p : original_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    glm::vec3 size = hi - lo;
    float cell = std::max({size.x, size.y, size.z, 1e-4f}) / static_cast<float>(resolution);
    // Ordered map: the clusters come out in the same order on every run.
    std::map<std::tuple<int, int, int>, std::vector<std::uint32_t>> cells;
    for (std::uint32_t i = 0; i < original_.size(); ++i) {
        glm::vec3 c = (original_[i] - lo) / cell;
        auto key =
            std::make_tuple(static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z));
        cells[key].push_back(i);
    }
    clusterStart_.push_back(0);
    for (auto& [key, verts] : cells) {
        glm::vec3 centre(0);
        for (std::uint32_t v : verts) centre += original_[v];
        clusterCentre_.push_back(centre / static_cast<float>(verts.size()));
        clusterVertices_.insert(clusterVertices_.end(), verts.begin(), verts.end());
        clusterStart_.push_back(static_cast<std::uint32_t>(clusterVertices_.size()));
    }
}

int MeshDeformer::Dent(engine::Mesh& mesh, const glm::vec3& point, const glm::vec3& direction,
                       float depth, float radius, float maxDeformation) const {
    if (original_.empty() || mesh.positions.size() != original_.size()) return 0;
    // Negated comparisons, so that NaN is turned away as well as zero and negative values.
    if (!(depth > 0) || !(radius > 0) || !(maxDeformation > 0)) return 0;
    if (!std::isfinite(point.x + point.y + point.z)) return 0;
    glm::vec3 dir = direction;
    float len = glm::length(dir);
    if (!(len > 1e-6f) || !std::isfinite(len)) return 0;
    dir /= len;

    int moved = 0;
    if (mode_ == DeformationMode::Fast && !clusterCentre_.empty()) {
        for (std::size_t c = 0; c < clusterCentre_.size(); ++c) {
            // One weight serves the whole cluster: it stays put when its centre is outside the
            // radius, even if some of its vertices are inside.
            float w = Falloff(glm::length(clusterCentre_[c] - point), radius);
            if (w <= 0) continue;
            glm::vec3 delta = dir * (depth * w);
            for (std::uint32_t k = clusterStart_[c]; k < clusterStart_[c + 1]; ++k) {
                std::uint32_t v = clusterVertices_[k];
                MoveVertex(mesh.positions[v], original_[v], delta, maxDeformation);
                ++moved;
            }
        }
        return moved;
    }
    for (std::size_t v = 0; v < original_.size(); ++v) {
        // Measured from the original position, so earlier dents do not change which vertices a hit
        // reaches.
        float w = Falloff(glm::length(original_[v] - point), radius);
        if (w <= 0) continue;
        MoveVertex(mesh.positions[v], original_[v], dir * (depth * w), maxDeformation);
        ++moved;
    }
    return moved;
}

void MeshDeformer::Restore(engine::Mesh& mesh) const {
    if (original_.empty()) return;
    mesh.positions = original_;
    mesh.normals = originalNormals_;
}

float MeshDeformer::MaxOffset(const engine::Mesh& mesh) const {
    float m = 0;
    if (mesh.positions.size() != original_.size()) return 0;
    for (std::size_t i = 0; i < original_.size(); ++i)
        m = std::max(m, glm::length(mesh.positions[i] - original_[i]));
    return m;
}

}  // namespace vehicle
