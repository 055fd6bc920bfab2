#include "engine/core/MeshData.h"

namespace engine {

MeshData::MeshData(const MeshData& other)
    : positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      subMeshes(other.subMeshes),
      name_(other.name_),
      bounds_(other.bounds_) {}

SubMesh MeshData::GetSubMesh(int index) const {
    if (subMeshes.empty())
        return index == 0 ? SubMesh{0, static_cast<std::uint32_t>(indices.size())} : SubMesh{};
    if (index < 0 || index >= static_cast<int>(subMeshes.size())) return {};
    SubMesh s = subMeshes[index];
    // A slot reaching past the index list is cut to it.
    std::uint32_t n = static_cast<std::uint32_t>(indices.size());
    if (s.firstIndex > n) s.firstIndex = n;
    if (s.indexCount > n - s.firstIndex) s.indexCount = n - s.firstIndex;
    return s;
}

void MeshData::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = Bounds();
        return;
    }
    glm::vec3 lo = positions[0], hi = positions[0];
    for (const glm::vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void MeshData::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0));
    std::size_t n = positions.size();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Unnormalised: longer for bigger triangles, which is the weighting wanted.
        glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (glm::vec3& v : normals) {
        float len = glm::length(v);
        v = len > 1e-12f ? v / len : glm::vec3(0, 1, 0);
    }
}

std::size_t MeshData::Validate() {
    std::size_t before = indices.size();
    std::vector<std::uint32_t> kept;
    kept.reserve(before);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= positions.size() || indices[i + 1] >= positions.size() ||
            indices[i + 2] >= positions.size())
            continue;
        kept.insert(kept.end(), indices.begin() + i, indices.begin() + i + 3);
    }
    if (kept.size() != before) {
        indices = std::move(kept);
        subMeshes.clear();
        MarkDirty();
    }
    if (normals.size() != positions.size() && !normals.empty()) normals.clear();
    if (uvs.size() != positions.size() && !uvs.empty()) uvs.clear();
    if (colors.size() != positions.size() && !colors.empty()) colors.clear();
    return before - indices.size();
}

void MeshData::MarkDirty() {
    RecalculateBounds();
    ++version_;
}

}  // namespace engine
