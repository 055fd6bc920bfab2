#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class btBvhTriangleMeshShape;
class btOptimizedBvh;
class btTriangleIndexVertexArray;

namespace engine {

/// A triangle mesh as the physics reads it: x, y, z per vertex with the collider's scale
/// applied, three vertex indices per triangle.
struct MeshTriangles {
    std::vector<float> vertices;
    std::vector<int> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
    /// A hash of both lists; equal lists hash alike.
    std::uint64_t Hash() const;
    bool operator==(const MeshTriangles& other) const;
};

/// One triangle mesh with its bounding-volume tree, built once and shared: every collider leaf
/// made from it reads the same vertices and tree. Immutable once made.
class MeshTree {
public:
    explicit MeshTree(MeshTriangles triangles);
    ~MeshTree();
    MeshTree(const MeshTree&) = delete;
    MeshTree& operator=(const MeshTree&) = delete;

    const MeshTriangles& triangles() const { return triangles_; }
    std::uint64_t hash() const { return hash_; }
    /// Memory held: the lists and the tree.
    std::size_t bytes() const { return bytes_; }
    /// A collider's own leaf over the shared triangles and tree (its user pointer is its own).
    std::unique_ptr<btBvhTriangleMeshShape> NewShape() const;
    /// The tree, as Bullet's own build of these triangles makes it.
    const btOptimizedBvh& tree() const { return *tree_; }

private:
    MeshTriangles triangles_;
    std::uint64_t hash_ = 0;
    std::size_t bytes_ = 0;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_;
    std::unique_ptr<btOptimizedBvh> tree_;
};

/// The meshes' trees kept for the whole process, so a level's retry or reload, which makes
/// meshes with the same triangles again, builds no tree; a mesh whose triangles differ in any
/// byte gets a tree of its own. Trees no collider holds are let go, least recently used
/// first, while all the kept trees together pass the budget. Main thread only.
class MeshTreeCache {
public:
    struct Stats {
        /// Trees built since the process started.
        std::uint64_t built = 0;
        /// Trees kept now (those under way too), and the memory of those built.
        std::size_t trees = 0;
        std::size_t bytes = 0;
    };
    static Stats stats();

    /// Bytes of kept trees above which unheld ones are let go (16 MiB by default).
    static std::size_t budgetBytes();
    static void SetBudgetBytes(std::size_t bytes);
    /// Lets go of every tree no collider holds.
    static void Clear();

    /// Starts building the tree of these triangles on a worker thread, unless it is kept or
    /// under way already; asking for it later waits for that build instead of making another.
    static void Prefetch(MeshTriangles triangles);
    /// The kept tree of these triangles, else one built now and kept.
    static std::shared_ptr<const MeshTree> Acquire(MeshTriangles triangles);
    /// The trees of all these meshes, in their order (null for one without triangles): those
    /// not kept yet are built several at once on worker threads, and kept.
    static std::vector<std::shared_ptr<const MeshTree>> Prepare(std::vector<MeshTriangles> batch);
};

}  // namespace engine
