// Round primitive meshes at three levels and the choice by screen size.
#include "platform/render/mesh_detail.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "platform/render/primitive_meshes.h"

namespace engine {

namespace {

constexpr int kSegments[kDetailLevels] = {16, 12, 8};
// A level may be drawn while the gap between its polygon and the true circle, r (1 -
// cos(pi / n)) for n segments, stays below this many pixels. The finest level's own gap at
// those sizes is below half of that, so the switch itself moves the outline by less still.
constexpr float kMaxOutlineErrorPixels = 1.0f / 3.0f;

float OutlineError(int segments) {
    return 1.0f - std::cos(glm::pi<float>() / static_cast<float>(segments));
}

}  // namespace

bool HasDetailLevels(MeshKind kind) {
    return kind == MeshKind::Sphere || kind == MeshKind::Capsule || kind == MeshKind::Cylinder;
}

const MeshData* DetailMesh(MeshKind kind, int level) {
    // Rings keep about the spacing of the segments: a sphere has half as many rings as
    // segments (plus two at level 0), a capsule's hemisphere a quarter.
    static const MeshData spheres[kDetailLevels] = {MakeSphereMesh(16, 10), MakeSphereMesh(12, 6),
                                                    MakeSphereMesh(8, 4)};
    static const MeshData capsules[kDetailLevels] = {MakeCapsuleMesh(16, 5), MakeCapsuleMesh(12, 3),
                                                     MakeCapsuleMesh(8, 2)};
    static const MeshData cylinders[kDetailLevels] = {MakeCylinderMesh(16), MakeCylinderMesh(12),
                                                      MakeCylinderMesh(8)};
    level = std::clamp(level, 0, kDetailLevels - 1);
    switch (kind) {
        case MeshKind::Sphere: return &spheres[level];
        case MeshKind::Capsule: return &capsules[level];
        case MeshKind::Cylinder: return &cylinders[level];
        default: return nullptr;
    }
}

float MaxRadiusForLevel(int level) {
    if (level <= 0) return std::numeric_limits<float>::infinity();
    level = std::min(level, kDetailLevels - 1);
    return kMaxOutlineErrorPixels / OutlineError(kSegments[level]);
}

int DetailLevelForRadius(float radiusPixels) {
    // Not a number (a broken matrix) draws at the finest level.
    if (!(radiusPixels >= 0.0f)) return 0;
    for (int level = kDetailLevels - 1; level > 0; --level)
        if (radiusPixels <= MaxRadiusForLevel(level)) return level;
    return 0;
}

float ProjectedPixels(float length, float depth, float projectionScaleY, float pictureHeight) {
    if (!(depth > 0.0f)) return std::numeric_limits<float>::infinity();
    return length * projectionScaleY / depth * 0.5f * pictureHeight;
}

}  // namespace engine
