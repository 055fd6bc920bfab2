#pragma once

namespace engine {

class SplineMeshGenerator;

/// Edits the mesh a SplineMeshGenerator has just written, before it clears the lists it was
/// told to clear and recomputes the bounds. Listed in the generator's `overriders`; not owned
/// by it, so an overrider takes itself off that list before it goes away.
class MeshGeneratorOverrider {
public:
    virtual ~MeshGeneratorOverrider() = default;
    /// Called on every rebuild, in list order; generator.generatedMesh() is the mesh to edit.
    /// It may run before the overrider's own Awake when both come out of one template.
    virtual void ModifyMesh(SplineMeshGenerator& generator) = 0;
};

}  // namespace engine
