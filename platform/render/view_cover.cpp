// The corners of the picture traced onto the plane: see view_cover.h.
#include "platform/render/view_cover.h"

#include <cmath>

namespace engine {

namespace {

// A little beyond the picture's corners and inside the square's edges and the depth range, so
// that rounding in the driver cannot leave a pixel on an edge undrawn.
constexpr float kPictureMargin = 1.01f;
constexpr float kSquareHalf = 0.5f * 0.999f;
constexpr float kDepthMargin = 1e-3f;

glm::vec3 Unproject(const glm::mat4& inverse, float x, float y, float depth) {
    const glm::vec4 p = inverse * glm::vec4(x, y, depth, 1.0f);
    return glm::vec3(p) / p.w;
}

bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

}  // namespace

bool PlaneCoversView(const glm::mat4& viewProjection, const glm::mat4& world) {
    // Only a square kept the right way round: a mirrored one shows its other face.
    if (!(glm::determinant(glm::mat3(world)) > 0.0f)) return false;
    const glm::mat4 toPicture = glm::inverse(viewProjection);
    const glm::mat4 toSquare = glm::inverse(world);
    if (!Finite(toPicture) || !Finite(toSquare)) return false;
    // The square and the part of the view between the near and far planes are both convex,
    // so the picture of what they share is convex too: it holds the whole picture when it
    // holds the picture's four corners, that is when each corner's line of sight from the
    // near plane to the far one meets the square from its front.
    for (float x : {-kPictureMargin, kPictureMargin}) {
        for (float y : {-kPictureMargin, kPictureMargin}) {
            const glm::vec4 nearPoint =
                toSquare * glm::vec4(Unproject(toPicture, x, y, -1.0f), 1.0f);
            const glm::vec4 farPoint = toSquare * glm::vec4(Unproject(toPicture, x, y, 1.0f), 1.0f);
            // From the front (+y) side at the near plane to the back side at the far one.
            if (!(nearPoint.y > 0.0f && farPoint.y < 0.0f)) return false;
            const float t = nearPoint.y / (nearPoint.y - farPoint.y);
            if (t < kDepthMargin || t > 1.0f - kDepthMargin) return false;
            const glm::vec4 hit = nearPoint + t * (farPoint - nearPoint);
            if (std::abs(hit.x) > kSquareHalf || std::abs(hit.z) > kSquareHalf) return false;
        }
    }
    return true;
}

}  // namespace engine
