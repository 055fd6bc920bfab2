#include "engine/spline/SplineMeshGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Node.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/MeshGeneratorOverrider.h"
#include "engine/spline/SplineComputer.h"

namespace engine {
namespace {

// channel() fills every gap up to the index it is given, so this also bounds how many channels one
// call can add.
constexpr int kMaxChannels = 64;
// Keeps a runaway repeat count from eating the memory: 4 M vertices is ~200 MB of lists.
constexpr std::size_t kMaxVertices = 4'000'000;
// For small samples this limit is met before kMaxVertices: 1,000,000 slices of 2 vertices are only
// 2,000,000 vertices.
constexpr int kMaxRepeat = 1'000'000;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The channel's settings with every value checked, so content with a bad field still builds.
struct Settings {
    glm::mat3 rotation{1};
    glm::vec3 scale{1};
    glm::vec3 offset{0};
    glm::vec3 minScale{0};
    bool useSplineSize = true;
    int count = 0;
    float tileLength = 10;
    glm::vec2 uvScale{1};
    glm::vec2 uvOffset{0};
    glm::vec4 tint{1};
    SplineMeshChannel::UvMode uvMode = SplineMeshChannel::UvMode::Distance;
};

// Starts from the defaults in Settings and copies a field over only once it passes, so a rejected
// field keeps its default and the build goes on.
Settings Check(const SplineMeshChannel& c, const glm::vec3& generatorOffset) {
    Settings s;
    auto warn = [&](const char* field) {
        Log::WarningOnce(std::string("SplineMeshChannel.") + field, "SplineMeshChannel '", c.name,
                         "': ", field, " is out of range; using the default");
    };
    if (Finite(c.rotation))
        s.rotation = glm::mat3_cast(math::Euler(c.rotation));
    else
        warn("rotation");
    if (Finite(c.scale))
        s.scale = c.scale;
    else
        warn("scale");
    glm::vec3 offset = c.offset;
    if (!Finite(offset)) {
        warn("offset");
        offset = glm::vec3(0);
    }
    s.offset = offset + (Finite(generatorOffset) ? generatorOffset : glm::vec3(0));
    // minScale is compared with magnitudes in PlacementScale, so one negative axis rejects all
    // three.
    if (Finite(c.minScale) && glm::all(glm::greaterThanEqual(c.minScale, glm::vec3(0))))
        s.minScale = c.minScale;
    else
        warn("minScale");
    s.useSplineSize = c.useSplineSize;
    // Clamped to the nearest end: -3 becomes 0, which makes WriteChannel write nothing, and
    // 2,000,000 becomes 1,000,000.
    s.count = std::clamp(c.repeatCount, 0, kMaxRepeat);
    if (s.count != c.repeatCount) warn("repeatCount");
    // V in Distance mode is divided by this, so zero or a tiny length would send it towards
    // infinity.
    if (std::isfinite(c.tileLength) && c.tileLength > 1e-4f)
        s.tileLength = c.tileLength;
    else
        warn("tileLength");
    if (Finite(c.uvScale))
        s.uvScale = c.uvScale;
    else
        warn("uvScale");
    if (Finite(c.uvOffset))
        s.uvOffset = c.uvOffset;
    else
        warn("uvOffset");
    if (std::isfinite(c.tint.x) && std::isfinite(c.tint.y) && std::isfinite(c.tint.z) &&
        std::isfinite(c.tint.w))
        s.tint = c.tint;
    else
        warn("tint");
    s.uvMode = c.uvMode;
    return s;
}

// scale × size, each axis kept at least minScale from zero with its sign.
glm::vec3 PlacementScale(const Settings& s, float size) {
    glm::vec3 out = s.scale * (s.useSplineSize ? size : 1.0f);
    for (int i = 0; i < 3; ++i) {
        // A scale of -0.5 with size 1 and minScale 0.8 gives -0.8, so a mirrored axis stays
        // mirrored. Exactly 0 counts as positive.
        float m = std::max(std::fabs(out[i]), s.minScale[i]);
        out[i] = out[i] < 0 ? -m : m;
    }
    return out;
}

// Normals follow the inverse of a scale; a zero axis would divide by nothing.
glm::vec3 InverseScale(const glm::vec3& scale) {
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        // A flattened axis gets an inverse of about 1,000,000, which swings the normal onto that
        // axis, as suits a flat sample. emit brings the normal back to unit length.
        float a = std::fabs(scale[i]) < 1e-6f ? (scale[i] < 0 ? -1e-6f : 1e-6f) : scale[i];
        out[i] = 1.0f / a;
    }
    return out;
}

// Takes a sample-space vector into the spline's space. No position is added, so it serves normals
// as well as points; for points the caller adds f.position.
glm::vec3 Along(const SplineSample& f, const glm::vec3& v) {
    return f.right * v.x + f.up * v.y + f.forward * v.z;
}

// The usable samples of a channel: non-null, with vertices; for extrude also with as many
// vertices as the first.
std::vector<const Mesh*> UsableSamples(const SplineMeshChannel& c, bool sameCount) {
    std::vector<const Mesh*> out;
    for (const auto& m : c.sampleMeshes) {
        if (!m || m->positions.empty()) continue;
        // Extruded faces join vertex i of one slice to vertex i of the next, so mixed counts would
        // join the wrong vertices. The first usable sample sets the count, whatever null or empty
        // entries come before it.
        if (sameCount && !out.empty() && m->positions.size() != out.front()->positions.size()) {
            Log::WarningOnce("SplineMeshChannel.sliceSize", "SplineMeshChannel '", c.name,
                             "': a slice with another vertex count than the first is skipped");
            continue;
        }
        out.push_back(m.get());
    }
    return out;
}

// The faces of a slice as pairs of vertex indices (see SplineMeshChannel).
std::vector<std::pair<std::uint32_t, std::uint32_t>> SliceFaces(const Mesh& slice,
                                                                const std::string& name) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    std::size_t n = slice.positions.size();
    auto add = [&](std::uint32_t a, std::uint32_t b) {
        if (a >= n || b >= n || a == b) {
            Log::WarningOnce("SplineMeshChannel.face", "SplineMeshChannel '", name,
                             "': a slice face points past the slice's vertices; skipped");
            return;
        }
        // A quad drawn out from two vertices in one place would have no area.
        if (glm::length(slice.positions[a] - slice.positions[b]) < 1e-6f) return;
        out.emplace_back(a, b);
    };
    if (slice.indices.empty()) {
        // A vertex without a partner is left out: 5 vertices give the faces (0, 1) and (2, 3).
        for (std::uint32_t a = 0; a + 1 < n; a += 2) add(a, a + 1);
    } else {
        for (std::size_t i = 0; i + 1 < slice.indices.size(); i += 2)
            add(slice.indices[i], slice.indices[i + 1]);
    }
    return out;
}

// A list that does not match the positions in length counts as absent, since i runs over the
// positions and could pass its end. NormalOf and UvOf follow the same rule.
glm::vec4 ColorOf(const Mesh& m, std::size_t i) {
    return m.colors.size() == m.positions.size() ? m.colors[i] : glm::vec4(1);
}
glm::vec3 NormalOf(const Mesh& m, std::size_t i) {
    return m.normals.size() == m.positions.size() ? m.normals[i] : glm::vec3(0, 1, 0);
}
glm::vec2 UvOf(const Mesh& m, std::size_t i) {
    return m.uvs.size() == m.positions.size() ? m.uvs[i] : glm::vec2(0);
}

}  // namespace

SplineMeshGenerator::SplineMeshGenerator() {
    channels_.emplace_back("Channel 0");
}

// Copies the settings but not mesh_, spans_ or the marks of the last build, so the copy makes its
// own mesh at its first Rebuild and does not write into the other's. The sample meshes stay
// shared, and spline and overriders refer to the same objects as before until RemapRefs.
SplineMeshGenerator::SplineMeshGenerator(const SplineMeshGenerator& other)
    : Component(other),
      spline(other.spline),
      offset(other.offset),
      clipFrom(other.clipFrom),
      clipTo(other.clipTo),
      autoRebuild(other.autoRebuild),
      overriders(other.overriders),
      clearUv2(other.clearUv2),
      clearUv3(other.clearUv3),
      clearUv4(other.clearUv4),
      clearColor(other.clearColor),
      channels_(other.channels_) {}

SplineMeshGenerator::~SplineMeshGenerator() = default;

SplineMeshChannel& SplineMeshGenerator::channel(int index) {
    if (index < 0 || index >= kMaxChannels)
        Log::WarningOnce("SplineMeshGenerator.channel", "SplineMeshGenerator: channel ", index,
                         " is out of range; using the nearest");
    index = std::clamp(index, 0, kMaxChannels - 1);
    while (static_cast<int>(channels_.size()) <= index)
        channels_.emplace_back("Channel " + std::to_string(channels_.size()));
    return channels_[static_cast<std::size_t>(index)];
}

// At the limit the new name is dropped and the caller gets the existing last channel, so whatever
// it sets there overwrites that channel.
SplineMeshChannel& SplineMeshGenerator::AddChannel(std::string name) {
    if (static_cast<int>(channels_.size()) >= kMaxChannels) {
        Log::WarningOnce("SplineMeshGenerator.channels", "SplineMeshGenerator: at most ",
                         kMaxChannels, " channels; the last one is reused");
        return channels_.back();
    }
    channels_.emplace_back(std::move(name));
    return channels_.back();
}

void SplineMeshGenerator::RemoveChannel(int index) {
    if (index < 0 || index >= static_cast<int>(channels_.size())) return;
    // Later channels move down one index, and with it to another submesh and material slot. The
    // built mesh and spans_ keep the old order until the next Rebuild.
    channels_.erase(channels_.begin() + index);
}

// An explicit spline wins over one on the same node. The search runs on every call, so LateUpdate
// notices a SplineComputer that was added or replaced.
SplineComputer* SplineMeshGenerator::ResolveSpline() const {
    if (SplineComputer* s = spline.get()) return s;
    return node() ? node()->GetComponent<SplineComputer>() : nullptr;
}

// Builds once even when autoRebuild is off.
void SplineMeshGenerator::Awake() {
    Rebuild();
}

void SplineMeshGenerator::LateUpdate() {
    if (!autoRebuild) return;
    const SplineComputer* s = ResolveSpline();
    // Each spline counts its own versions from 1, so two splines can show the same number; the
    // pointer check catches a swap between them. With no spline now and none at the last build,
    // both pointers are null and nothing is rebuilt.
    if (s != builtFrom_ || (s && s->spline.version() != builtVersion_)) Rebuild();
}

void SplineMeshGenerator::DeclareRefs(RefList& refs) {
    refs(spline, overriders);
}

void SplineMeshGenerator::Rebuild() {
    // ModifyMesh is handed this generator, so an overrider could call Rebuild and have the lists
    // cleared while it edits them.
    if (building_) {
        Log::WarningOnce("SplineMeshGenerator.reentry",
                         "SplineMeshGenerator: Rebuild from inside a rebuild is ignored");
        return;
    }
    building_ = true;
    // The same Mesh object is refilled on each build, so whoever holds the pointer sees the new
    // geometry.
    if (!mesh_) mesh_ = std::make_shared<Mesh>(node() ? node()->name() + " (spline)" : "spline");
    Mesh& m = *mesh_;
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    m.indices.clear();
    m.subMeshes.clear();
    // Starts every channel with an empty span, so one that writes nothing does not keep a range
    // from the last build.
    spans_.assign(channels_.size(), ChannelSpan{});

    SplineComputer* source = ResolveSpline();
    // Recorded even when no spline was found; otherwise LateUpdate would see a difference and
    // rebuild every frame.
    builtFrom_ = source;
    builtVersion_ = source ? source->spline.version() : 0;
    if (!source) {
        Log::WarningOnce("SplineMeshGenerator.spline", "SplineMeshGenerator on '",
                         node() ? node()->name() : std::string("?"),
                         "': no SplineComputer; the mesh stays empty");
    } else {
        glm::mat4 toLocal(1);
        // Samples come in the space of the spline's node, but the mesh belongs to this one. On the
        // same node the two agree and the matrix is skipped. It holds the nodes' relation as it is
        // at build time.
        bool moved = source->node() != node() && node();
        if (moved)
            toLocal = transform().worldToLocalMatrix() * source->transform().localToWorldMatrix();
        for (std::size_t i = 0; i < channels_.size(); ++i) {
            std::uint32_t firstIndex = static_cast<std::uint32_t>(m.indices.size());
            WriteChannel(channels_[i], source->spline, moved ? &toLocal : nullptr, spans_[i]);
            // Added even when the channel wrote no indices, so submesh i stays with channel i.
            m.subMeshes.push_back(
                {firstIndex, static_cast<std::uint32_t>(m.indices.size()) - firstIndex});
        }
    }

    bool edited = false;
    // Runs after all channels are written, so an overrider sees the whole mesh and every span,
    // along with the edits of the overriders before it.
    for (MeshGeneratorOverrider* o : overriders) {
        if (!o) continue;
        o->ModifyMesh(*this);
        edited = true;
    }
    // clearUv2..4 have nothing to act on: the mesh carries only its first UV set.
    if (clearColor) m.colors.clear();
    // Overriders may leave the lists out of step; what cannot be drawn goes. What the channels
    // wrote is whole by construction.
    if (edited) m.Validate();
    m.MarkDirty();

    // Set on every build, so a MeshRenderer added since the last one gets the mesh too.
    if (node())
        if (auto* r = node()->GetComponent<MeshRenderer>()) r->mesh = mesh_;
    ++buildCount_;
    // Cleared before the callback, so onMeshBuilt may itself call Rebuild; doing so without a
    // condition would recurse for ever.
    building_ = false;
    if (onMeshBuilt) onMeshBuilt(mesh_);
}

void SplineMeshGenerator::WriteChannel(const SplineMeshChannel& channel, const Spline& path,
                                       const glm::mat4* toLocal, ChannelSpan& span) {
    Mesh& m = *mesh_;
    Settings s = Check(channel, offset);
    bool extrude = channel.kind == SplineMeshChannel::Kind::Extrude;
    std::vector<const Mesh*> samples = UsableSamples(channel, extrude);
    span.firstVertex = static_cast<std::uint32_t>(m.positions.size());
    if (samples.empty() || s.count == 0 || path.pointCount() == 0) return;

    // A non-finite end falls back to that end of the spline, and a reversed pair is swapped: 0.8
    // to 0.2 builds 0.2 to 0.8.
    double from = std::isfinite(clipFrom) ? std::clamp(clipFrom, 0.0, 1.0) : 0.0;
    double to = std::isfinite(clipTo) ? std::clamp(clipTo, 0.0, 1.0) : 1.0;
    if (to < from) std::swap(from, to);
    float d0 = path.PercentToDistance(from);
    float d1 = to >= 1.0 ? path.length() : path.PercentToDistance(to);
    float length = std::max(d1 - d0, 0.0f);

    glm::mat3 normalToLocal(1);
    bool mirrorLocal = false;
    if (toLocal) {
        glm::mat3 linear(*toLocal);
        // The inverse transpose keeps normals square to their surfaces under a non-uniform scale.
        // A negative determinant means the matrix mirrors, which reverses the winding of
        // triangles, so both branches take it into account in flip.
        normalToLocal = glm::transpose(glm::inverse(linear));
        mirrorLocal = glm::determinant(linear) < 0;
    }
    auto emit = [&](glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 color) {
        if (toLocal) {
            p = glm::vec3(*toLocal * glm::vec4(p, 1));
            n = normalToLocal * n;
        }
        float len = glm::length(n);
        m.positions.push_back(p);
        m.normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
        m.uvs.push_back(uv * s.uvScale + s.uvOffset);
        m.colors.push_back(color * s.tint);
    };
    // The limit is for the whole mesh, so a channel gets what the channels before it left over.
    std::size_t room = kMaxVertices > m.positions.size() ? kMaxVertices - m.positions.size() : 0;
    auto reserve = [&](std::size_t vertices, std::size_t indices) {
        std::size_t v = m.positions.size() + std::min(vertices, room);
        m.positions.reserve(v);
        m.normals.reserve(v);
        m.uvs.reserve(v);
        m.colors.reserve(v);
        m.indices.reserve(m.indices.size() + indices);
    };
    auto overBudget = [&] {
        Log::WarningOnce("SplineMeshGenerator.budget", "SplineMeshGenerator: channel '",
                         channel.name, "' would pass ", kMaxVertices, " vertices; cut short");
    };

    if (extrude) {
        const Mesh& first = *samples.front();
        std::size_t n = first.positions.size();
        int slices = s.count;
        // Multiplied as size_t because the product can pass the range of int, as 1,000,000 slices
        // of 5,000 vertices do.
        if (static_cast<std::size_t>(slices) * n > room) {
            overBudget();
            // Rounds down to whole slices. The cut comes before the distances are worked out, so
            // the fewer slices still reach d1, only further apart; the Repeat branch stops partway
            // along instead.
            slices = static_cast<int>(room / n);
        }
        // A mirrored section (in its own X/Y plane) turns its faces inside out.
        glm::vec3 probe = PlacementScale(s, 1.0f);
        // ex and ey are where the section's X and Y axes land, and the z of their cross product is
        // negative when the section is mirrored: a scale of (-1, 1, 1) without rotation gives -1.
        // A second mirror in toLocal cancels the first, hence the != below.
        glm::vec3 ex = s.rotation * glm::vec3(1, 0, 0) * probe;
        glm::vec3 ey = s.rotation * glm::vec3(0, 1, 0) * probe;
        bool flip = ((ex.x * ey.y - ex.y * ey.x) < 0) != mirrorLocal;
        reserve(static_cast<std::size_t>(slices) * n, 0);
        for (int k = 0; k < slices; ++k) {
            // Both ends get a slice: 5 slices over 40 m stand 0, 10, 20, 30 and 40 m past d0. A
            // single slice would divide by zero, so it stands at d0.
            float d = slices > 1 ? d0 + length * static_cast<float>(k) / (slices - 1) : d0;
            SplineSample f = path.EvaluateAtDistance(d);
            const Mesh& slice = *samples[static_cast<std::size_t>(k) % samples.size()];
            glm::vec3 scale = PlacementScale(s, f.size);
            glm::vec3 inverse = InverseScale(scale);
            float v = (d - d0) / s.tileLength;
            for (std::size_t i = 0; i < n; ++i) {
                // Evaluated from left to right: the matrix turns the vertex, the scale then works
                // along the spline's axes, and the offset is added unscaled.
                glm::vec3 local = s.rotation * slice.positions[i] * scale + s.offset;
                glm::vec3 normal = s.rotation * NormalOf(slice, i) * inverse;
                glm::vec2 uv = UvOf(slice, i);
                uv = s.uvMode == SplineMeshChannel::UvMode::Distance ? glm::vec2(uv.x, v)
                                                                     : uv + glm::vec2(0, k);
                emit(f.position + Along(f, local), Along(f, normal), uv, ColorOf(slice, i));
            }
        }
        // Only the first sample's faces are used, even when the slices cycle through several
        // samples.
        auto faces = SliceFaces(first, channel.name);
        m.indices.reserve(m.indices.size() + faces.size() * 6 * static_cast<std::size_t>(slices));
        for (int k = 0; k + 1 < slices; ++k) {
            std::uint32_t base0 = span.firstVertex + static_cast<std::uint32_t>(k * n);
            std::uint32_t base1 = base0 + static_cast<std::uint32_t>(n);
            for (auto [a, b] : faces) {
                // a and b are copies, so the swap does not carry over to the next pair of slices.
                if (flip) std::swap(a, b);
                std::uint32_t a0 = base0 + a, b0 = base0 + b, a1 = base1 + a, b1 = base1 + b;
                // Two triangles share the diagonal a0 to b1. With 4 vertices a slice, face (0, 1)
                // between the first two slices gives 0, 5, 1 and 0, 4, 5 before any flip.
                m.indices.insert(m.indices.end(), {a0, b1, b0, a0, a1, b1});
            }
        }
        span.count = static_cast<std::uint32_t>(slices);
        span.verticesPerSlice = static_cast<std::uint32_t>(n);
    } else {
        int copies = s.count;
        float segment = length / static_cast<float>(copies);
        glm::vec3 probe = PlacementScale(s, 1.0f);
        bool flip = (probe.x * probe.y * probe.z < 0) != mirrorLocal;
        // Segments have few distinct z values (rows of vertices): one frame for each row.
        struct Rows {
            std::vector<float> z;         // distinct, ascending
            std::vector<std::size_t> of;  // each vertex's row
        };
        std::vector<Rows> rowsOf(samples.size());
        for (std::size_t j = 0; j < samples.size(); ++j) {
            std::vector<float> zs;
            // Measured after the rotation, since the turned z is what runs along the spline.
            for (const glm::vec3& p : samples[j]->positions) zs.push_back((s.rotation * p).z);
            Rows& r = rowsOf[j];
            r.z = zs;
            std::sort(r.z.begin(), r.z.end());
            // Exact comparison is enough, because lower_bound looks up the very values the list
            // was made from. A segment of 100 vertices in 5 rows then needs 5 frames a copy.
            r.z.erase(std::unique(r.z.begin(), r.z.end()), r.z.end());
            for (float z : zs)
                r.of.push_back(static_cast<std::size_t>(
                    std::lower_bound(r.z.begin(), r.z.end(), z) - r.z.begin()));
        }
        std::size_t perRound = 0, indicesPerRound = 0;
        for (const Mesh* sample : samples) {
            perRound += sample->positions.size();
            indicesPerRound += sample->indices.size();
        }
        // The extra round covers a part round: 7 copies of 3 samples make 2 full rounds and one
        // copy more, so 3 are reserved.
        std::size_t rounds = static_cast<std::size_t>(copies) / samples.size() + 1;
        reserve(perRound * rounds, indicesPerRound * rounds);
        std::vector<SplineSample> frames;
        std::vector<float> distances;
        for (int k = 0; k < copies; ++k) {
            std::size_t which = static_cast<std::size_t>(k) % samples.size();
            const Mesh& piece = *samples[which];
            const Rows& rows = rowsOf[which];
            std::size_t n = piece.positions.size();
            if (n > room) {
                overBudget();
                break;
            }
            room -= n;
            float zMin = rows.z.front(), extent = rows.z.back() - rows.z.front();
            // A sample with no depth cannot be stretched; all its vertices go to the start of the
            // copy's share.
            float stretch = extent > 1e-6f ? segment / extent : 1.0f;
            frames.resize(rows.z.size());
            distances.resize(rows.z.size());
            for (std::size_t j = 0; j < rows.z.size(); ++j) {
                float along = extent > 1e-6f ? (rows.z[j] - zMin) / extent : 0.0f;
                // With 10 m a copy and a sample from z -1 to 1, a vertex at z 0 in copy 2 lies (2
                // + 0.5) × 10 = 25 m past d0. The end of one copy is the start of the next, so
                // they meet.
                distances[j] = d0 + (static_cast<float>(k) + along) * segment;
                // offset.z slides the frame along the curve, while distances keeps the unshifted
                // place, so V still starts at 0.
                frames[j] = path.EvaluateAtDistance(distances[j] + s.offset.z);
            }
            std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
            for (std::size_t i = 0; i < n; ++i) {
                glm::vec3 p = s.rotation * piece.positions[i];
                const SplineSample& f = frames[rows.of[i]];
                float d = distances[rows.of[i]];
                glm::vec3 scale = PlacementScale(s, f.size);
                // z is 0 because the frame already stands at the vertex's own distance; adding z
                // would count it twice.
                glm::vec3 local(p.x * scale.x + s.offset.x, p.y * scale.y + s.offset.y, 0);
                // The z axis uses stretch, the scaling the vertices really get along the spline.
                glm::vec3 normal = s.rotation * NormalOf(piece, i) *
                                   InverseScale(glm::vec3(scale.x, scale.y, stretch));
                glm::vec2 uv = UvOf(piece, i);
                uv = s.uvMode == SplineMeshChannel::UvMode::Distance
                         ? glm::vec2(uv.x, (d - d0) / s.tileLength)
                         : uv + glm::vec2(0, k);
                emit(f.position + Along(f, local), Along(f, normal), uv, ColorOf(piece, i));
            }
            for (std::size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
                std::uint32_t a = piece.indices[t], b = piece.indices[t + 1],
                              c = piece.indices[t + 2];
                // Checked before base is added, since a larger index would reach into the vertices
                // of another copy.
                if (a >= n || b >= n || c >= n) continue;
                if (flip) std::swap(b, c);
                m.indices.insert(m.indices.end(), {base + a, base + b, base + c});
            }
            span.count = static_cast<std::uint32_t>(k + 1);
        }
    }
    // Counted from what was written, so it also holds after the loop was cut off, and for copies
    // of unequal vertex counts.
    span.vertexCount = static_cast<std::uint32_t>(m.positions.size()) - span.firstVertex;
}

}  // namespace engine
