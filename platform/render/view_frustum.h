// ViewFrustum and BoundingSphere: what a camera can see, as six planes taken from its
// view-projection matrix, and the sphere that holds a mesh (in its own space, or placed in the
// world by an object's matrix). The window's renderer tests each object's world sphere against
// the frustum so that what nobody sees costs no vertex work. Pure arithmetic, no GL.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/render/mesh_data.h"

namespace engine {

struct BoundingSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// The sphere around the middle of the mesh's bounding box that holds every vertex; a mesh
// without vertices gives radius 0 at the origin.
BoundingSphere BoundingSphereOf(const MeshData& mesh);

// The local sphere placed by `world`: its centre moved, its radius grown by the largest scale
// of the matrix's axes, so that the sphere still holds the mesh under any scale or shear.
BoundingSphere WorldBoundingSphere(const BoundingSphere& local, const glm::mat4& world);

class ViewFrustum {
public:
    // The frustum of an OpenGL view-projection matrix (clip depth -1 to 1).
    static ViewFrustum FromViewProjection(const glm::mat4& viewProjection);

    // False only when the whole sphere lies outside one of the planes: a sphere across an
    // edge counts as seen, and so do a few spheres just beyond a corner.
    bool Intersects(const BoundingSphere& sphere) const;

private:
    // Planes as (normal, offset) with unit normals pointing inwards: dot(n, p) + d >= 0 inside.
    std::array<glm::vec4, 6> planes_{};
};

}  // namespace engine
