// Levels of detail of the round primitives: the meshes and the choice by size on the screen.
#include "platform/render/mesh_detail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

using engine::DetailLevelForRadius;
using engine::DetailMesh;
using engine::kDetailLevels;
using engine::MaxRadiusForLevel;
using engine::MeshKind;

namespace {

TEST(MeshDetail, RoundPrimitivesHaveFewerTrianglesAtEachCoarserLevel) {
    for (MeshKind kind : {MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder}) {
        ASSERT_TRUE(engine::HasDetailLevels(kind));
        for (int level = 1; level < kDetailLevels; ++level)
            EXPECT_LT(DetailMesh(kind, level)->TriangleCount(),
                      DetailMesh(kind, level - 1)->TriangleCount())
                << static_cast<int>(kind) << " level " << level;
        EXPECT_EQ(DetailMesh(kind, kDetailLevels + 3), DetailMesh(kind, kDetailLevels - 1));
    }
    // The finest sphere is the one the window drew before there were levels: 16 x 10.
    EXPECT_EQ(DetailMesh(MeshKind::Sphere, 0)->TriangleCount(), 16u * 10u * 2u - 2u * 16u);
    for (MeshKind kind : {MeshKind::Box, MeshKind::Plane, MeshKind::Custom}) {
        EXPECT_FALSE(engine::HasDetailLevels(kind));
        EXPECT_EQ(DetailMesh(kind, 0), nullptr);
    }
}

TEST(MeshDetail, LevelFollowsTheRadiusOnTheScreen) {
    struct Case {
        float radiusPixels;
        int level;
    };
    const float limit1 = MaxRadiusForLevel(1);
    const float limit2 = MaxRadiusForLevel(2);
    ASSERT_GT(limit1, limit2);
    const Case cases[] = {
        {500.0f, 0},
        {limit1 * 1.01f, 0},
        {limit1, 1},
        {limit2 * 1.01f, 1},
        {limit2, 2},
        {0.5f, 2},
        {0.0f, 2},
        {std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-1.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetailLevelForRadius(c.radiusPixels), c.level) << c.radiusPixels;
}

TEST(MeshDetail, TheOutlineMovesByUnderHalfAPixelWhereTheLevelChanges) {
    // The gap between an n-gon and its circle of radius r is r (1 - cos(pi / n)).
    const int segments[kDetailLevels] = {16, 12, 8};
    for (int level = 1; level < kDetailLevels; ++level) {
        const float r = MaxRadiusForLevel(level);
        auto gap = [&](int l) {
            return r * (1.0f - std::cos(glm::pi<float>() / static_cast<float>(segments[l])));
        };
        EXPECT_LT(gap(level) - gap(level - 1), 0.5f) << "level " << level;
        EXPECT_GT(r, 2.0f) << "level " << level;  // the levels do get used
    }
}

TEST(MeshDetail, ProjectedSizeShrinksWithDepth) {
    // 1 unit at depth 10 through a 90-degree view (scale 1) on 1000 pixels: 50 pixels.
    EXPECT_FLOAT_EQ(engine::ProjectedPixels(1.0f, 10.0f, 1.0f, 1000.0f), 50.0f);
    EXPECT_FLOAT_EQ(engine::ProjectedPixels(1.0f, 20.0f, 1.0f, 1000.0f), 25.0f);
    EXPECT_TRUE(std::isinf(engine::ProjectedPixels(1.0f, 0.0f, 1.0f, 1000.0f)));
    EXPECT_TRUE(std::isinf(engine::ProjectedPixels(1.0f, -5.0f, 1.0f, 1000.0f)));
}

}  // namespace
