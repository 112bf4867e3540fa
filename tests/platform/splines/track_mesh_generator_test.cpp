// Track mesh: vertex and triangle counts along a chain, the road's shape, winding and texture
// coordinates, the chain from next-spline links, and when a refresh rebuilds.
#include "platform/splines/track_mesh_generator.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "spline_fixture.h"

using engine::Spline;
using engine::TrackMeshGenerator;
using spline_test::MakeSpline;
using spline_test::Near;

namespace {

// A (length 10, along +z) then B (length 5, along +x), and a generator at the origin.
class TrackMesh : public testing::Test {
protected:
    TrackMesh() {
        a.SetNextSpline(&b);
        generator.SetWidth(4.0f);
        generator.SetSampleSpacing(1.0f);
        generator.SetFirstSpline(&a);
    }
    engine::World world;
    Spline& a = MakeSpline(world, {{0, 0, 0}, {0, 0, 10}}, "A");
    Spline& b = MakeSpline(world, {{0, 0, 10}, {5, 0, 10}}, "B");
    TrackMeshGenerator& generator = world.CreateObject("road").AddComponent<TrackMeshGenerator>();
};

}  // namespace

TEST_F(TrackMesh, LaysOneRowOfTwoVerticesPerSampleAlongTheChain) {
    ASSERT_TRUE(generator.Refresh(false));
    const engine::MeshData& m = generator.Mesh();
    // 11 rows on A and 6 on B; 10 + 5 quads of two triangles.
    ASSERT_EQ(m.positions.size(), 34u);
    ASSERT_EQ(m.normals.size(), 34u);
    ASSERT_EQ(m.uvs.size(), 34u);
    ASSERT_EQ(m.indices.size(), 90u);
    EXPECT_TRUE(Near(m.positions[0], {-2, 0, 0}));
    EXPECT_TRUE(Near(m.positions[1], {2, 0, 0}));
    EXPECT_TRUE(Near(m.positions[21], {2, 0, 10}));  // last row of A, right edge
    EXPECT_TRUE(Near(m.positions[22], {0, 0, 12}));  // first row of B, left edge
    EXPECT_TRUE(Near(m.positions[33], {5, 0, 8}));   // end of B, right edge
    EXPECT_EQ(m.uvs[0], glm::vec2(0, 0));
    EXPECT_EQ(m.uvs[1], glm::vec2(1, 0));
    EXPECT_NEAR(m.uvs[33].y, 15.0f / 4.0f, 1e-4f);

    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        SCOPED_TRACE(i);
        ASSERT_LT(m.indices[i + 2], m.positions.size());
        const glm::vec3& p0 = m.positions[m.indices[i]];
        glm::vec3 n =
            glm::cross(m.positions[m.indices[i + 1]] - p0, m.positions[m.indices[i + 2]] - p0);
        EXPECT_GT(glm::dot(n, m.normals[m.indices[i]]), 0.0f);
        EXPECT_TRUE(Near(m.normals[m.indices[i]], {0, 1, 0}));
    }
}

TEST_F(TrackMesh, TheChainFollowsNextLinksOnceAndTheMeshIsLocalToTheGenerator) {
    b.SetNextSpline(&a);  // a loop of two splines is laid once
    std::vector<Spline*> chain = generator.Chain();
    EXPECT_EQ(chain, (std::vector<Spline*>{&a, &b}));

    // Listed splines come first; a spline listed twice counts once.
    generator.SetSplines({&b, &b});
    EXPECT_EQ(generator.Chain(), (std::vector<Spline*>{&b, &a}));

    generator.SetSplines({});
    generator.GetTransform().SetLocalPosition({0, 0, 5});
    generator.Refresh(true);
    EXPECT_TRUE(Near(generator.Mesh().positions[0], {-2, 0, -5}));
}

TEST_F(TrackMesh, RefreshRebuildsOnlyWhenSomethingChangedAndRaisesTheVersion) {
    generator.Refresh(false);
    std::uint64_t v = generator.Mesh().version;
    EXPECT_FALSE(generator.Refresh(false));
    EXPECT_EQ(generator.Mesh().version, v);

    b.Rebuild();  // a spline of the chain was rebuilt
    EXPECT_TRUE(generator.Refresh(false));
    EXPECT_GT(generator.Mesh().version, v);
    v = generator.Mesh().version;

    EXPECT_TRUE(generator.Refresh(true));
    EXPECT_GT(generator.Mesh().version, v);
    v = generator.Mesh().version;

    generator.SetWidth(6.0f);
    EXPECT_TRUE(generator.Refresh(false));
    EXPECT_TRUE(Near(generator.Mesh().positions[0], {-3, 0, 0}));

    // A destroyed spline leaves the chain.
    world.Destroy(b.GetGameObject());
    world.FlushDestroyed();
    EXPECT_TRUE(generator.Refresh(false));
    EXPECT_EQ(generator.Mesh().positions.size(), 22u);
    EXPECT_FALSE(generator.Refresh(false));
}

TEST_F(TrackMesh, ABadWidthGivesAnErrorAndAnEmptyMesh) {
    engine::LogCapture log;
    generator.SetWidth(-1.0f);
    EXPECT_TRUE(generator.Refresh(false));
    EXPECT_TRUE(generator.Mesh().positions.empty());
    EXPECT_TRUE(generator.Mesh().indices.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"road\": width must be a positive number"));
}
