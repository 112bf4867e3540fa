// Frustum planes from the view-projection matrix and sphere tests.
#include "platform/render/view_frustum.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Culling runs in three steps: a mesh is reduced to a local sphere, the sphere is placed in the
// world, and it is then tested against six planes. The test compares plane distances with the
// radius, so it relies on the planes having been normalised.
BoundingSphere BoundingSphereOf(const MeshData& mesh) {
    if (mesh.positions.empty()) return {};
    glm::vec3 lo = mesh.positions.front();
    glm::vec3 hi = lo;
    for (const glm::vec3& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    BoundingSphere sphere;
    sphere.center = (lo + hi) * 0.5f;
    float farthest = 0.0f;
    // Measured to real vertices, not box corners: points at ±1 on x and on y give radius 1, not
    // 1.41.
    for (const glm::vec3& p : mesh.positions)
        farthest = std::max(farthest, glm::dot(p - sphere.center, p - sphere.center));
    sphere.radius = std::sqrt(farthest);
    return sphere;
}

BoundingSphere WorldBoundingSphere(const BoundingSphere& local, const glm::mat4& world) {
    // Squared lengths order as lengths do, so one root suffices: axis scales 1, 2, 3 give 9,
    // tripling the radius.
    const float scale2 = std::max({glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                                   glm::dot(glm::vec3(world[1]), glm::vec3(world[1])),
                                   glm::dot(glm::vec3(world[2]), glm::vec3(world[2]))});
    return {glm::vec3(world * glm::vec4(local.center, 1.0f)), local.radius * std::sqrt(scale2)};
}

ViewFrustum ViewFrustum::FromViewProjection(const glm::mat4& m) {
    // Rows of the matrix (glm stores columns): a point is inside when -w <= x, y, z <= w.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 x = row(0), y = row(1), z = row(2), w = row(3);
    ViewFrustum f;
    // For example, -w <= x becomes dot(w + x, p) >= 0.
    f.planes_ = {w + x, w - x, w + y, w - y, w + z, w - z};
    for (glm::vec4& p : f.planes_) {
        float length = glm::length(glm::vec3(p));
        // The offset is divided too, which keeps the plane in place: (0, 0, 2, 6) becomes (0, 0,
        // 1, 3).
        if (length > 0.0f) p /= length;
    }
    return f;
}

bool ViewFrustum::Intersects(const BoundingSphere& sphere) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), sphere.center) + p.w < -sphere.radius) return false;
    return true;
}

}  // namespace engine
