#include "vehicle/look/DecalMapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Mesh.h"
#include "vehicle/look/CarHull.h"

namespace vehicle {
namespace {

// Enough sections that a pattern follows the bonnet's and roof's curves without kinks.
constexpr int kHullSections = 40;

}  // namespace

DecalMapping::DecalMapping(std::vector<Section> sections) {
    std::sort(sections.begin(), sections.end(),
              [](const Section& a, const Section& b) { return a.z < b.z; });
    for (Section& s : sections) {
        if (s.halfOutline.size() < 2) continue;
        Table t;
        t.z = s.z;
        t.points = std::move(s.halfOutline);
        for (glm::vec2& p : t.points) p.x = std::abs(p.x);
        float run = 0;
        t.arc.push_back(0);
        for (std::size_t i = 1; i < t.points.size(); ++i) {
            run += glm::length(t.points[i] - t.points[i - 1]);
            t.arc.push_back(run);
        }
        if (run <= 1e-6f) continue;
        tables_.push_back(std::move(t));
    }
    if (!tables_.empty()) {
        rearZ_ = tables_.front().z;
        frontZ_ = tables_.back().z;
    }
    if (!(frontZ_ > rearZ_)) frontZ_ = rearZ_ + 1;
}

DecalMapping DecalMapping::ForHull(const CarHull& hull) {
    std::vector<Section> sections;
    for (int i = 0; i <= kHullSections; ++i) {
        const float u = static_cast<float>(i) / kHullSections;
        const CarHull::Station s = hull.SectionAt(u);
        const auto& p = s.p;
        Section out;
        out.z = s.z;
        // Over the outer skin only: the sill under the widest line, then up and across the top.
        out.halfOutline = {{p[CarHull::kBulge].x, p[CarHull::kFloorCentre].y},
                           p[CarHull::kBulge],
                           p[CarHull::kShoulder],
                           p[CarHull::kBelt],
                           p[CarHull::kRoofEdge],
                           p[CarHull::kStripeEdge],
                           {0.0f, p[CarHull::kTopCentre].y}};
        sections.push_back(std::move(out));
    }
    // The section's ends are the hull's ends, so u is 0 and 1 there exactly.
    sections.front().z = hull.rearZ();
    sections.back().z = hull.frontZ();
    return DecalMapping(std::move(sections));
}

DecalMapping DecalMapping::ForBox(const glm::vec3& size, const glm::vec3& centre) {
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec2> outline = {
        {h.x, centre.y - h.y}, {h.x, centre.y + h.y}, {0.0f, centre.y + h.y}};
    return DecalMapping({{centre.z - h.z, outline}, {centre.z + h.z, outline}});
}

float DecalMapping::Around(const Table& t, glm::vec2 p) const {
    float best = std::numeric_limits<float>::max(), along = 0;
    for (std::size_t i = 1; i < t.points.size(); ++i) {
        const glm::vec2 a = t.points[i - 1], b = t.points[i];
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        if (len2 <= 1e-12f) continue;
        const float k = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
        const glm::vec2 q = a + ab * k;
        const float d = glm::dot(p - q, p - q);
        if (d < best) {
            best = d;
            along = t.arc[i - 1] + k * (t.arc[i] - t.arc[i - 1]);
        }
    }
    return along / t.arc.back();
}

glm::vec2 DecalMapping::UV(const glm::vec3& c) const {
    const float u = std::clamp((c.z - rearZ_) / (frontZ_ - rearZ_), 0.0f, 1.0f);
    if (tables_.empty()) return {u, 0.5f};
    // The sections either side of z, and how far between them.
    auto next = std::lower_bound(tables_.begin(), tables_.end(), c.z,
                                 [](const Table& t, float z) { return t.z < z; });
    const Table& hi = next == tables_.end() ? tables_.back() : *next;
    const Table& lo = next == tables_.begin() ? hi : *(next - 1);
    const glm::vec2 p(std::abs(c.x), c.y);
    float t = Around(lo, p);
    if (&lo != &hi && hi.z > lo.z) t += (Around(hi, p) - t) * ((c.z - lo.z) / (hi.z - lo.z));
    const float v = c.x < 0 ? 0.5f * t : 1.0f - 0.5f * t;
    return {u, v};
}

void DecalMapping::Apply(engine::Mesh& mesh, int subMesh, const glm::vec3& offset) const {
    if (mesh.uvs.size() != mesh.positions.size()) mesh.uvs.assign(mesh.positions.size(), {0, 0});
    const engine::SubMesh sub = mesh.GetSubMesh(subMesh);
    const std::size_t end =
        std::min<std::size_t>(sub.firstIndex + sub.indexCount, mesh.indices.size());
    for (std::size_t i = sub.firstIndex; i < end; ++i) {
        const std::uint32_t v = mesh.indices[i];
        if (v < mesh.positions.size()) mesh.uvs[v] = UV(mesh.positions[v] + offset);
    }
    mesh.MarkDirty();
}

}  // namespace vehicle
