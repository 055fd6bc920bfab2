#include "engine/physics/MeshTreeCache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>
#include <type_traits>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

namespace engine {

static_assert(std::is_same_v<btScalar, float>, "the vertex lists are handed to Bullet as they are");

namespace {

// The biggest course's trees take under 3 MiB: this keeps those in use and the last few scenes'.
constexpr std::size_t kDefaultBudget = std::size_t(16) << 20;
// More workers than this find too few meshes in one level to share out.
constexpr unsigned kMaxWorkers = 8;
// A tree of at least this many triangles has its four quarters built side by side.
constexpr int kSplitTriangles = 4096;
constexpr int kSplitDepth = 2;

/// Runs `count` jobs, job(i), on up to `count` threads including this one.
template <class Job>
void RunSideBySide(std::size_t count, unsigned maxThreads, Job&& job) {
    if (count == 0) return;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) job(i);
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min<std::size_t>({count, cores, maxThreads}) - std::size_t(1);
    std::vector<std::thread> workers;
    workers.reserve(helpers);
    try {
        for (std::size_t i = 0; i < helpers; ++i) workers.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: the ones started and this one share the work.
    }
    work();
    for (std::thread& w : workers) w.join();
}

/// Builds the very tree btOptimizedBvh::build makes with quantized boxes (so contacts and
/// queries come out the same), but a big mesh's subtrees below the top levels are built side
/// by side: a node's subtree depends on its own range of leaves only, and takes twice as many
/// nodes as it has leaves, less one, so where each subtree goes is known before it is built.
class TreeBuilder : public btOptimizedBvh {
public:
    void Build(btStridingMeshInterface& mesh, const btVector3& lo, const btVector3& hi) {
        if (mesh.getNumSubParts() != 1) {
            build(&mesh, true, lo, hi);
            return;
        }
        m_useQuantization = true;
        setQuantizationValues(lo, hi);
        GatherLeaves(mesh);
        const int n = m_quantizedLeafNodes.size();
        m_quantizedContiguousNodes.resize(2 * n);
        m_curNodeIndex = 0;
        if (n >= kSplitTriangles) {
            BuildInParts(n);
        } else if (n > 0) {
            buildTree(0, n);
        }
        m_curNodeIndex = n > 0 ? 2 * n - 1 : 0;
        if (n > 0 && !m_SubtreeHeaders.size()) {
            btBvhSubtreeInfo& whole = m_SubtreeHeaders.expand();
            whole.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
            whole.m_rootNodeIndex = 0;
            whole.m_subtreeSize = m_quantizedContiguousNodes[0].isLeafNode()
                                      ? 1
                                      : m_quantizedContiguousNodes[0].getEscapeIndex();
        }
        m_subtreeHeaderCount = m_SubtreeHeaders.size();
        m_quantizedLeafNodes.clear();
    }

private:
    /// A subtree to build on its own (leaves start..end, its root at node), or the headers
    /// of a top node's two children (start, end: their node indices).
    struct Step {
        enum class Kind { Subtree, Headers } kind;
        int start, end, node;
    };

    void BuildInParts(int n) {
        std::vector<Step> plan;
        Split(0, n, 0, kSplitDepth, plan);
        std::vector<std::size_t> subtrees;
        for (std::size_t i = 0; i < plan.size(); ++i)
            if (plan[i].kind == Step::Kind::Subtree) subtrees.push_back(i);
        std::vector<TreeBuilder> parts(subtrees.size());
        RunSideBySide(subtrees.size(), 1u << kSplitDepth,
                      [&](std::size_t i) { parts[i].BuildPart(*this, plan[subtrees[i]]); });
        // The subtree headers in the order one recursive build appends them: each node's after
        // those of its two subtrees.
        std::size_t part = 0;
        for (const Step& step : plan) {
            if (step.kind == Step::Kind::Headers) {
                updateSubtreeHeaders(step.start, step.end);
                continue;
            }
            const TreeBuilder& built = parts[part++];
            for (int i = 0; i < 2 * (step.end - step.start) - 1; ++i)
                m_quantizedContiguousNodes[step.node + i] = built.m_quantizedContiguousNodes[i];
            for (int i = 0; i < built.m_SubtreeHeaders.size(); ++i) {
                btBvhSubtreeInfo header = built.m_SubtreeHeaders[i];
                header.m_rootNodeIndex += step.node;
                m_SubtreeHeaders.push_back(header);
            }
        }
    }

    void GatherLeaves(btStridingMeshInterface& mesh) {
        struct Leaves : btInternalTriangleIndexCallback {
            TreeBuilder& tree;
            explicit Leaves(TreeBuilder& t) : tree(t) {}
            void internalProcessTriangleIndex(btVector3* triangle, int partId,
                                              int triangleIndex) override {
                btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
                btVector3 hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
                for (int k = 0; k < 3; ++k) {
                    lo.setMin(triangle[k]);
                    hi.setMax(triangle[k]);
                }
                // Flat boxes are given a little thickness, as Bullet gives them.
                const btScalar minSize = btScalar(0.002), grow = btScalar(0.001);
                for (int k = 0; k < 3; ++k)
                    if (hi[k] - lo[k] < minSize) {
                        hi[k] += grow;
                        lo[k] -= grow;
                    }
                btQuantizedBvhNode node;
                tree.quantize(&node.m_quantizedAabbMin[0], lo, 0);
                tree.quantize(&node.m_quantizedAabbMax[0], hi, 1);
                node.m_escapeIndexOrTriangleIndex =
                    (partId << (31 - MAX_NUM_PARTS_IN_BITS)) | triangleIndex;
                tree.m_quantizedLeafNodes.push_back(node);
            }
        } leaves(*this);
        mesh.InternalProcessAllTriangles(&leaves, m_bvhAabbMin, m_bvhAabbMax);
    }

    // What buildTree does at a node, its subtrees left for later below `depth` levels.
    void Split(int start, int end, int node, int depth, std::vector<Step>& plan) {
        const int count = end - start;
        if (count == 1) {
            assignInternalNodeFromLeafNode(node, start);
            return;
        }
        if (depth == 0) {
            plan.push_back({Step::Kind::Subtree, start, end, node});
            return;
        }
        const int axis = calcSplittingAxis(start, end);
        const int split = sortAndCalcSplittingIndex(start, end, axis);
        setInternalNodeAabbMin(node, m_bvhAabbMax);
        setInternalNodeAabbMax(node, m_bvhAabbMin);
        for (int i = start; i < end; ++i) mergeInternalNodeAabb(node, getAabbMin(i), getAabbMax(i));
        const int left = node + 1;
        const int right = left + 2 * (split - start) - 1;
        Split(start, split, left, depth - 1, plan);
        Split(split, end, right, depth - 1, plan);
        const int size = 2 * count - 1;
        if (size * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
            plan.push_back({Step::Kind::Headers, left, right, node});
        setInternalNodeEscapeIndex(node, size);
    }

    // Bullet's own recursive build over a copy of the whole tree's leaves in the range.
    void BuildPart(const TreeBuilder& whole, const Step& step) {
        m_useQuantization = true;
        m_bvhAabbMin = whole.m_bvhAabbMin;
        m_bvhAabbMax = whole.m_bvhAabbMax;
        m_bvhQuantization = whole.m_bvhQuantization;
        const int count = step.end - step.start;
        m_quantizedLeafNodes.resize(count);
        for (int i = 0; i < count; ++i)
            m_quantizedLeafNodes[i] = whole.m_quantizedLeafNodes[step.start + i];
        m_quantizedContiguousNodes.resize(2 * count);
        m_curNodeIndex = 0;
        buildTree(0, count);
    }
};

std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

template <class T>
std::uint64_t HashWords(std::uint64_t seed, const std::vector<T>& words) {
    static_assert(sizeof(T) == 4);
    // Eight bytes at a time in four lanes that do not wait on one another, then the length, so
    // lists that run into each other differ. Equal hashes are checked byte for byte anyway.
    const auto* bytes = reinterpret_cast<const unsigned char*>(words.data());
    const std::size_t size = words.size() * sizeof(T);
    std::uint64_t lane[4] = {seed, seed ^ 0x9e3779b97f4a7c15ull, seed + 0x632be59bd9b4e019ull,
                             seed - 0x8cb92ba72f3d8dd7ull};
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w = 0;
            std::memcpy(&w, bytes + at + 8 * static_cast<std::size_t>(k), 8);
            lane[k] = (lane[k] ^ w) * 0x9fb21c651e98df25ull;
            lane[k] ^= lane[k] >> 29;
        }
    std::uint64_t h = Mix(lane[0]) ^ Mix(lane[1] + 1) ^ Mix(lane[2] + 2) ^ Mix(lane[3] + 3);
    for (; at < size; at += 4) {
        std::uint32_t w = 0;
        std::memcpy(&w, bytes + at, 4);
        h = Mix(h ^ w);
    }
    return Mix(h ^ size);
}

struct Kept {
    /// Null while the tree is still being built.
    std::shared_ptr<const MeshTree> tree;
    std::uint64_t lastUse = 0;
    std::uint64_t hash = 0;
    /// A tree under way on a worker, and the triangles it is built from meanwhile.
    std::shared_future<std::shared_ptr<const MeshTree>> pending;
    std::shared_ptr<const MeshTriangles> source;
};

struct Cache {
    std::vector<Kept> kept;
    std::size_t bytes = 0;
    std::size_t budget = kDefaultBudget;
    std::uint64_t built = 0;
    std::uint64_t clock = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// A tree under way is waited for.
void Resolve(Cache& c, Kept& k) {
    if (k.tree) return;
    k.tree = k.pending.get();
    k.pending = {};
    k.source.reset();
    c.bytes += k.tree->bytes();
}

Kept* FindKept(Cache& c, const MeshTriangles& t, std::uint64_t hash) {
    for (Kept& k : c.kept) {
        if (k.hash != hash) continue;
        if (k.tree ? k.tree->triangles() == t : *k.source == t) {
            k.lastUse = ++c.clock;
            return &k;
        }
    }
    return nullptr;
}

std::shared_ptr<const MeshTree> Find(Cache& c, const MeshTriangles& t, std::uint64_t hash) {
    Kept* k = FindKept(c, t, hash);
    if (!k) return nullptr;
    Resolve(c, *k);
    return k->tree;
}

// Unheld trees go, least recently used first, until the rest fit the budget. Trees built
// ahead and finished count from here on, whether asked for or not.
void Trim(Cache& c) {
    for (Kept& k : c.kept)
        if (!k.tree && k.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            Resolve(c, k);
    while (c.bytes > c.budget) {
        auto oldest = c.kept.end();
        for (auto it = c.kept.begin(); it != c.kept.end(); ++it)
            if (it->tree && it->tree.use_count() == 1 &&
                (oldest == c.kept.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        if (oldest == c.kept.end()) return;
        c.bytes -= oldest->tree->bytes();
        c.kept.erase(oldest);
    }
}

void Keep(Cache& c, std::shared_ptr<const MeshTree> tree) {
    c.bytes += tree->bytes();
    ++c.built;
    const std::uint64_t hash = tree->hash();
    c.kept.push_back({std::move(tree), ++c.clock, hash, {}, nullptr});
}

}  // namespace

std::uint64_t MeshTriangles::Hash() const {
    return HashWords(HashWords(0xcbf29ce484222325ull, vertices), indices);
}

bool MeshTriangles::operator==(const MeshTriangles& other) const {
    // Bytes, not values: the tree of one is the tree of the other only when the bits agree.
    auto same = [](const auto& a, const auto& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
    };
    return same(vertices, other.vertices) && same(indices, other.indices);
}

MeshTree::MeshTree(MeshTriangles triangles) : triangles_(std::move(triangles)) {
    hash_ = triangles_.Hash();
    mesh_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangles_.triangleCount()), triangles_.indices.data(), 3 * sizeof(int),
        static_cast<int>(triangles_.vertices.size() / 3), triangles_.vertices.data(),
        3 * sizeof(btScalar));
    // The mesh's box as Bullet's triangle-mesh shape finds it (the extremes of the corners of
    // its triangles), given to the mesh so the leaves made later need not walk it again.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    const std::vector<float>& v = triangles_.vertices;
    for (int index : triangles_.indices) {
        const std::size_t at = 3 * static_cast<std::size_t>(index);
        const btVector3 p(v[at], v[at + 1], v[at + 2]);
        lo.setMin(p);
        hi.setMax(p);
    }
    mesh_->setPremadeAabb(lo, hi);
    auto tree = std::make_unique<TreeBuilder>();
    tree->Build(*mesh_, lo, hi);
    tree_ = std::move(tree);
    bytes_ = triangles_.vertices.size() * sizeof(float) + triangles_.indices.size() * sizeof(int) +
             tree_->calculateSerializeBufferSize();
}

MeshTree::~MeshTree() = default;

std::unique_ptr<btBvhTriangleMeshShape> MeshTree::NewShape() const {
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true, false);
    shape->setOptimizedBvh(tree_.get());
    return shape;
}

MeshTreeCache::Stats MeshTreeCache::stats() {
    const Cache& c = TheCache();
    return {c.built, c.kept.size(), c.bytes};
}

std::size_t MeshTreeCache::budgetBytes() {
    return TheCache().budget;
}

void MeshTreeCache::SetBudgetBytes(std::size_t bytes) {
    Cache& c = TheCache();
    c.budget = bytes;
    Trim(c);
}

void MeshTreeCache::Clear() {
    Cache& c = TheCache();
    for (Kept& k : c.kept) Resolve(c, k);
    std::erase_if(c.kept, [&c](const Kept& k) {
        if (k.tree.use_count() > 1) return false;
        c.bytes -= k.tree->bytes();
        return true;
    });
}

void MeshTreeCache::Prefetch(MeshTriangles triangles) {
    Cache& c = TheCache();
    if (triangles.indices.empty()) return;
    const std::uint64_t hash = triangles.Hash();
    if (FindKept(c, triangles, hash)) return;
    auto source = std::make_shared<const MeshTriangles>(std::move(triangles));
    std::shared_future<std::shared_ptr<const MeshTree>> pending;
    try {
        pending = std::async(std::launch::async, [source] {
                      return std::make_shared<const MeshTree>(MeshTriangles(*source));
                  }).share();
    } catch (const std::system_error&) {
        return;  // no worker to be had: the tree is built when it is asked for
    }
    ++c.built;
    c.kept.push_back({nullptr, ++c.clock, hash, std::move(pending), std::move(source)});
    Trim(c);
}

std::shared_ptr<const MeshTree> MeshTreeCache::Acquire(MeshTriangles triangles) {
    Cache& c = TheCache();
    if (auto found = Find(c, triangles, triangles.Hash())) return found;
    auto tree = std::make_shared<const MeshTree>(std::move(triangles));
    Keep(c, tree);
    Trim(c);
    return tree;
}

std::vector<std::shared_ptr<const MeshTree>> MeshTreeCache::Prepare(
    std::vector<MeshTriangles> batch) {
    Cache& c = TheCache();
    std::vector<std::shared_ptr<const MeshTree>> trees(batch.size());
    // Each entry's source: a kept tree by its place in the cache (taken once the missing ones
    // are built, so that those still under way finish meanwhile), or one of the missing.
    struct Source {
        std::size_t kept = SIZE_MAX;
        std::size_t missing = SIZE_MAX;
    };
    std::vector<Source> sources(batch.size());
    std::vector<MeshTriangles*> missing;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        MeshTriangles& t = batch[i];
        if (t.indices.empty()) continue;
        if (Kept* k = FindKept(c, t, t.Hash())) {
            sources[i].kept = static_cast<std::size_t>(k - c.kept.data());
            continue;
        }
        auto same = std::find_if(missing.begin(), missing.end(),
                                 [&t](const MeshTriangles* m) { return *m == t; });
        sources[i].missing = static_cast<std::size_t>(same - missing.begin());
        if (same == missing.end()) missing.push_back(&t);
    }
    std::vector<std::shared_ptr<const MeshTree>> made(missing.size());
    // The biggest first, so the last one started is a small one.
    std::vector<std::size_t> order(missing.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&missing](std::size_t a, std::size_t b) {
        return missing[a]->triangleCount() > missing[b]->triangleCount();
    });
    RunSideBySide(order.size(), kMaxWorkers, [&](std::size_t k) {
        const std::size_t i = order[k];
        made[i] = std::make_shared<const MeshTree>(std::move(*missing[i]));
    });
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (sources[i].kept != SIZE_MAX) {
            Kept& k = c.kept[sources[i].kept];
            Resolve(c, k);
            trees[i] = k.tree;
        }
    // Kept in the order they were asked for, whichever thread finished first.
    for (const auto& tree : made) Keep(c, tree);
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (sources[i].missing != SIZE_MAX) trees[i] = made[sources[i].missing];
    Trim(c);
    return trees;
}

}  // namespace engine
