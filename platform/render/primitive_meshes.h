// Primitive meshes: box, UV sphere, capsule, cylinder and plane, centred on the origin, with
// outward unit normals and triangles wound counter-clockwise around their outward normal
// (cross(b - a, c - a) points out of the surface).
//
// Sizes: the box is 1 x 1 x 1; the sphere has diameter 1; the cylinder has diameter 1 and
// height 1 along y; the capsule has diameter 1 and height 2 along y (its hemispheres are
// centred at y = +-0.5); the plane is 1 x 1 in the x-z plane, facing +y. Box, sphere, capsule
// and cylinder are closed surfaces. Texture coordinates run from 0 to 1 over each face (box,
// plane, cylinder caps) or around and down the surface (sphere, capsule, cylinder side).
#pragma once

#include "platform/render/mesh_data.h"
#include "platform/render/mesh_kind.h"

namespace engine {

MeshData MakeBoxMesh();
// `segments` around the y axis (at least 3), `rings` from pole to pole (at least 2).
MeshData MakeSphereMesh(int segments = 24, int rings = 16);
// `hemisphereRings` from a pole to the equator (at least 1).
MeshData MakeCapsuleMesh(int segments = 24, int hemisphereRings = 8);
MeshData MakeCylinderMesh(int segments = 24);
MeshData MakePlaneMesh();

// The mesh of a primitive kind, made once on first use and shared for the rest of the
// process. std::invalid_argument for MeshKind::Custom, which has no mesh of its own.
const MeshData& PrimitiveMesh(MeshKind kind);

}  // namespace engine
