// Levels of detail of the round primitives (sphere, capsule, cylinder): the same shapes with
// fewer segments for objects that are small on the screen. The level follows the object's
// projected size so that the outline of a coarser level departs from the finest one by well
// under a pixel where the switch happens: no visible pop as an object moves away.
//
// Level 0 has 16 segments around (fewer than the shared meshes' 24: a software renderer
// spends most of a crowded frame on vertices, and the objects are small on a phone's
// screen), level 1 has 12 and level 2 has 8.
#pragma once

#include "platform/render/mesh_data.h"
#include "platform/render/mesh_kind.h"

namespace engine {

inline constexpr int kDetailLevels = 3;

// Whether the kind has coarser levels (the round primitives).
bool HasDetailLevels(MeshKind kind);

// The mesh of a round primitive at `level` (0 finest, clamped to the levels there are), made
// once and shared; nullptr for kinds without levels.
const MeshData* DetailMesh(MeshKind kind, int level);

// The level for an object whose bounding sphere covers `radiusPixels` pixels on the screen
// (its radius): the coarsest whose outline stays within a third of a pixel of a circle.
int DetailLevelForRadius(float radiusPixels);

// The largest radius in pixels that still draws at `level` (level 0: no limit).
float MaxRadiusForLevel(int level);

// Pixels covered by a world length `length` at eye depth `depth` (in front of the camera)
// for a projection whose vertical scale is `projectionScaleY` (1 / tan(fov / 2)) on a
// picture `pictureHeight` pixels high. A depth at or behind the eye gives an unlimited size.
float ProjectedPixels(float length, float depth, float projectionScaleY, float pictureHeight);

}  // namespace engine
