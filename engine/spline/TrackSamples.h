#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

/// The sample meshes track pieces are laid from (see SplineMeshChannel), made by code: low-poly,
/// hard edges (each face has its own vertices and normal), vertex colours, U across the piece.
/// Sample space: x right, y up, z along the track; the driving surface is at y = 0.
///
/// Extrude slices (their index lists are face pairs, not triangles):
///   RoadWithWalls, MetalTrack, Tube, HalfPipe, NarrowBridge.
/// Repeat segments (ordinary triangles, z from 0 to their length; V runs 0..1 along z):
///   BridgeRail, RampWedge, Kicker, Landing.
class TrackSamples {
public:
    /// Vertices per RoadWithWalls slice.
    static constexpr int kRoadVertices = 36;
    /// Outer half width of RoadWithWalls; the asphalt between the walls is 10 m wide.
    static constexpr float kRoadHalfWidth = 5.5f;
    /// How far a skirt reaches down when a track modifier lowers the road's outer shell.
    static constexpr float kSkirtDepth = -160.0f;

    /// Asphalt road 10 m wide between two walls 0.5 m thick and 0.9 m high, 11 m overall, on a
    /// slab 0.7 m deep whose walls hang 0.35 m below the road as a fascia. Exactly 36 vertices
    /// in corner pairs: 2k and 2k+1 share a place (one hard edge) and each belongs to one of the
    /// two faces meeting there, or is a spare copy that no face uses. Vertices 0..17 are the
    /// left side (x < 0), 18..35 the right, mirror images.
    ///
    /// Left side (x, y in metres; "spare" copies belong to no face):
    ///   0  (-5.0, -0.7)  underside, left end        1  (-5.0, -0.7)  slab side, foot
    ///   2  (-5.0,  0.9)  wall top, inner end        3  (-5.0,  0.9)  inner face, top
    ///   4  (-5.5,  0.9)  outer face, top            5  (-5.5,  0.9)  spare
    ///   6  (-5.5,  0.9)  wall top, outer end        7  (-5.5,  0.9)  spare
    ///   8  (-5.5,  0.0)  outer face, road level     9  (-5.5,  0.0)  spare
    ///  10  (-5.5, -0.35) fascia soffit, outer end  11  (-5.5, -0.35) fascia, foot
    ///  12  (-5.0, -0.35) fascia soffit, inner end  13  (-5.0, -0.35) slab side, top
    ///  14  (-5.0,  0.0)  road, left edge           15  (-5.0,  0.0)  inner face, foot
    ///  16  (-5.5,  0.0)  spare (end-cap corner)    17  (-5.5,  0.0)  fascia, top
    /// Faces (front to the left of a → b seen from behind): slab side 1→13, soffit 12→10,
    /// fascia 11→17, outer face 8→4, wall top 6→2, inner face 3→15; across the middle the
    /// underside 21→0 and the road 14→33. Right vertex m(a) mirrors left vertex a, with
    /// m(a) = 21 − a for a < 4 and 18 + (a xor 1) otherwise; a left face a→b is right m(b)→m(a).
    ///
    /// Lowering the outer shell (a track modifier does it to stand a road on the ground): for
    /// each even generated index i, r = i mod 36, one target goes to (source.x, kSkirtDepth,
    /// source.z) per (target, source): r 0: (i, i+3); 2: (i−1, i); 4..14: (i+1, i); 16: (i, i+1);
    /// 18: (i+3, i); 20: (i, i−1); 22..32: (i, i+1); 34: (i+1, i). On this layout every target
    /// lies straight above its new place, so each one just drops:
    ///   - the fascia's foot (11, 28): the fascia becomes a skirt from road level to the depth,
    ///     flush with the outer face above it, so the outside is one wall from top to ground;
    ///   - the slab's side and underside (0, 1, 13 and 20, 21, 30): the underside moves to the
    ///     depth, closing the block, and the slab sides fold away inside it;
    ///   - the inner faces' feet (15, 32): they run on down inside the block, unchanged above
    ///     the road;
    ///   - the spare copies at the outer corners (5, 7, 9, 16 and 22, 24, 26, 35), which mark
    ///     where the lowered outline ends; 16, 17, 35, 34 then span the whole end of the block
    ///     below the road, from x −5.5 to 5.5, the modifier's end cap.
    /// The road, the wall tops, the inner faces above the road and the outer faces do not move.
    /// Why spares: the lowering drops one vertex of each pair from 4 to 17 (22 to 35 on the
    /// right), but where the outer face meets the wall top, and where it meets the fascia, both
    /// faces stay; those corners have a second pair, whose dropped copy is a spare.
    static std::shared_ptr<Mesh> RoadWithWalls();

    /// A 10 m steel deck 0.25 m thick with raised yellow lips 0.35 m high along both edges and a
    /// yellow centre stripe. Face k is vertices 2k, 2k+1.
    static std::shared_ptr<Mesh> MetalTrack();

    /// A closed tube of `radius` metres (3..50) around the spline, the floor at y = 0, driven on
    /// the inside, with an outer shell 0.3 m out; smooth normals, `segments` (8..128) around.
    static std::shared_ptr<Mesh> Tube(float radius = 6.0f, int segments = 24);

    /// The lower half of Tube with flat rims on top of both walls.
    static std::shared_ptr<Mesh> HalfPipe(float radius = 6.0f, int segments = 12);

    /// A 3.6 m plank deck with low kerbs and a steel keel beam under the middle; add
    /// BridgeRail for the railings.
    static std::shared_ptr<Mesh> NarrowBridge();

    /// Railings for NarrowBridge: a post on each kerb at z = 0 and two rails along each side to
    /// z = `length` (0.5..20 m), so copies laid end to end join up.
    static std::shared_ptr<Mesh> BridgeRail(float length = 2.5f);

    /// A straight wedge 10 m wide rising from 0 at z = 0 to `height` at z = `length`, striped.
    static std::shared_ptr<Mesh> RampWedge(float length = 12.0f, float height = 3.0f);

    /// A jump's kicker: 10 m wide, curving up ever steeper (a circular arc) to `height` at
    /// z = `length`, where it is cut off square.
    static std::shared_ptr<Mesh> Kicker(float length = 8.0f, float height = 2.5f);

    /// A jump's landing: 10 m wide, a square face `height` tall at z = 0, then an S-shaped
    /// slope down to 0 at z = `length`.
    static std::shared_ptr<Mesh> Landing(float length = 20.0f, float height = 4.0f);
};

}  // namespace engine
