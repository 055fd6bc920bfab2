#include "engine/physics/MeshTreeCache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <type_traits>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

namespace engine {

static_assert(std::is_same_v<btScalar, float>, "the vertex lists are handed to Bullet as they are");

namespace {

constexpr std::size_t kDefaultBudget = std::size_t(64) << 20;
// More workers than this find too few meshes in one level to share out.
constexpr unsigned kMaxWorkers = 8;

template <class T>
std::uint64_t HashWords(std::uint64_t h, const std::vector<T>& words) {
    static_assert(sizeof(T) == 4);
    // FNV-1a over 32-bit words, then the length, so lists that run into each other differ.
    for (const T& w : words) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &w, sizeof bits);
        h = (h ^ bits) * 0x100000001b3ull;
    }
    return (h ^ words.size()) * 0x100000001b3ull;
}

struct Kept {
    std::shared_ptr<const MeshTree> tree;
    std::uint64_t lastUse = 0;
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

std::shared_ptr<const MeshTree> Find(Cache& c, const MeshTriangles& t, std::uint64_t hash) {
    for (Kept& k : c.kept)
        if (k.tree->hash() == hash && k.tree->triangles() == t) {
            k.lastUse = ++c.clock;
            return k.tree;
        }
    return nullptr;
}

// Unheld trees go, least recently used first, until the rest fit the budget.
void Trim(Cache& c) {
    while (c.bytes > c.budget) {
        auto oldest = c.kept.end();
        for (auto it = c.kept.begin(); it != c.kept.end(); ++it)
            if (it->tree.use_count() == 1 &&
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
    c.kept.push_back({std::move(tree), ++c.clock});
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
    holder_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
    // The leaves made later take the holder's box instead of walking the triangles again.
    mesh_->setPremadeAabb(holder_->getLocalAabbMin(), holder_->getLocalAabbMax());
    bytes_ = triangles_.vertices.size() * sizeof(float) + triangles_.indices.size() * sizeof(int) +
             holder_->getOptimizedBvh()->calculateSerializeBufferSize();
}

MeshTree::~MeshTree() = default;

std::unique_ptr<btBvhTriangleMeshShape> MeshTree::NewShape() const {
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true, false);
    shape->setOptimizedBvh(holder_->getOptimizedBvh());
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
    std::erase_if(c.kept, [&c](const Kept& k) {
        if (k.tree.use_count() > 1) return false;
        c.bytes -= k.tree->bytes();
        return true;
    });
}

std::shared_ptr<const MeshTree> MeshTreeCache::Acquire(MeshTriangles triangles) {
    Cache& c = TheCache();
    if (auto found = Find(c, triangles, triangles.Hash())) return found;
    auto tree = std::make_shared<const MeshTree>(std::move(triangles));
    Keep(c, tree);
    Trim(c);
    return tree;
}

void MeshTreeCache::Prepare(std::vector<MeshTriangles> batch,
                            std::vector<std::shared_ptr<const MeshTree>>& hold) {
    Cache& c = TheCache();
    std::vector<MeshTriangles*> missing;
    for (MeshTriangles& t : batch) {
        if (t.indices.empty()) continue;
        const std::uint64_t hash = t.Hash();
        if (auto found = Find(c, t, hash)) {
            hold.push_back(std::move(found));
            continue;
        }
        bool twice = std::any_of(missing.begin(), missing.end(),
                                 [&t](const MeshTriangles* m) { return *m == t; });
        if (!twice) missing.push_back(&t);
    }
    if (missing.empty()) return;
    std::vector<std::shared_ptr<const MeshTree>> made(missing.size());
    // The biggest first, so the last one started is a small one.
    std::vector<std::size_t> order(missing.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&missing](std::size_t a, std::size_t b) {
        return missing[a]->triangleCount() > missing[b]->triangleCount();
    });
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k = next++; k < order.size(); k = next++) {
            const std::size_t i = order[k];
            made[i] = std::make_shared<const MeshTree>(std::move(*missing[i]));
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers =
        std::min<std::size_t>({missing.size(), cores, kMaxWorkers}) - std::size_t(1);
    std::vector<std::thread> workers;
    workers.reserve(helpers);
    try {
        for (std::size_t i = 0; i < helpers; ++i) workers.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: the ones started and this one share the work.
    }
    work();
    for (std::thread& w : workers) w.join();
    // Kept in the order they were asked for, whichever thread finished first.
    for (auto& tree : made) {
        Keep(c, tree);
        hold.push_back(std::move(tree));
    }
    Trim(c);
}

}  // namespace engine
