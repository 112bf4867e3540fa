// Track mesh: vertex and triangle counts along a chain, the road's shape, winding and texture
// coordinates, the chain from next-spline links, and when a refresh rebuilds.
#include "platform/splines/track_mesh_generator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"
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
        // Every row, straight or not, so that the tests can count them.
        generator.SetStraightTolerance(0.0f);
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

// With a tolerance, a straight run keeps only the rows at its ends (a quad per at most
// kMaxSamplesPerQuad samples), while a bend keeps the rows it needs to stay within it.
TEST_F(TrackMesh, StraightRunsAreOneQuadAndBendsKeepTheirRows) {
    generator.SetStraightTolerance(1e-3f);
    ASSERT_TRUE(generator.Refresh(false));
    const engine::MeshData& m = generator.Mesh();
    ASSERT_EQ(m.positions.size(), 8u);  // A and B, one quad each
    ASSERT_EQ(m.indices.size(), 12u);
    EXPECT_TRUE(Near(m.positions[2], {-2, 0, 10}));
    EXPECT_TRUE(Near(m.positions[3], {2, 0, 10}));
    EXPECT_NEAR(m.uvs[7].y, 15.0f / 4.0f, 1e-4f);

    // 200 samples of a straight: quads of at most 64 samples.
    Spline& longOne = MakeSpline(world, {{0, 0, 0}, {0, 0, 200}});
    generator.SetSplines({&longOne});
    generator.SetFirstSpline(nullptr);
    ASSERT_TRUE(generator.Refresh(false));
    EXPECT_EQ(m.positions.size(), 2u * 5u);  // rows at 0, 64, 128, 192, 200

    // A bend keeps more than its end rows, fewer than every sample, and at every sample the
    // kept quads' centre line stays within the tolerance of the curve.
    Spline& bend = MakeSpline(world, {{0, 0, 0}, {5.86f, 0, 14.14f}, {20, 0, 20}});
    generator.SetSplines({&bend});
    const float tolerance = 0.05f;
    generator.SetStraightTolerance(tolerance);
    ASSERT_TRUE(generator.Refresh(false));
    const std::size_t rows = m.positions.size() / 2;
    const auto samples = static_cast<std::size_t>(std::ceil(bend.Length()));
    EXPECT_GT(rows, 3u);
    EXPECT_LT(rows, samples + 1);
    auto centre = [&](std::size_t r) {
        return 0.5f * (m.positions[2 * r] + m.positions[2 * r + 1]);
    };
    auto along = [&](std::size_t r) { return m.uvs[2 * r].y * 4.0f; };  // v = distance / width
    std::size_t r = 0;
    for (std::size_t i = 0; i <= samples; ++i) {
        const float d = std::min(static_cast<float>(i), bend.Length());
        SCOPED_TRACE(d);
        while (r + 2 < rows && along(r + 1) < d) ++r;
        const float s = (d - along(r)) / (along(r + 1) - along(r));
        const glm::vec3 drawn = glm::mix(centre(r), centre(r + 1), s);
        EXPECT_LE(glm::length(drawn - bend.PositionAt(d)), tolerance + 1e-4f);
    }

    engine::LogCapture log;
    generator.SetStraightTolerance(-1.0f);
    ASSERT_TRUE(generator.Refresh(false));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "straightTolerance"));
    EXPECT_GT(m.positions.size(), 0u);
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

TEST_F(TrackMesh, ACustomMeshRendererOnItsObjectDrawsItsMesh) {
    auto& renderer = generator.GetGameObject().AddComponent<engine::MeshRenderer>();
    renderer.SetKind(engine::MeshKind::Custom);
    EXPECT_EQ(renderer.FindMeshSource(), &generator);
    generator.Refresh(true);
    EXPECT_EQ(renderer.Mesh(), &generator.Mesh());

    // A renderer elsewhere names the generator's object.
    auto& elsewhere = world.CreateObject("edge").AddComponent<engine::MeshRenderer>();
    elsewhere.SetKind(engine::MeshKind::Custom);
    EXPECT_EQ(elsewhere.FindMeshSource(), nullptr);
    elsewhere.SetMeshSourceObject(&generator.GetGameObject());
    EXPECT_EQ(elsewhere.FindMeshSource(), &generator);
}

TEST_F(TrackMesh, OffsetAndHeightMoveTheRibbonOffTheCurve) {
    generator.SetWidth(1.0f);
    generator.SetOffset(2.0f);  // to the right of A, which runs along +z: towards +x
    generator.SetHeight(0.25f);
    ASSERT_TRUE(generator.Refresh(false));
    const engine::MeshData& m = generator.Mesh();
    glm::vec3 right = a.RightAt(0.0f);
    EXPECT_TRUE(Near(m.positions[0], right * 1.5f + glm::vec3(0, 0.25f, 0)));
    EXPECT_TRUE(Near(m.positions[1], right * 2.5f + glm::vec3(0, 0.25f, 0)));
}

TEST_F(TrackMesh, DashesAreCountedAlongTheWholeChain) {
    // Dashes of 3 every 5 units: [0,3] [5,8] on A (length 10), then [10,13] on B (its first
    // three units) and nothing more (B ends at 15).
    generator.SetDashes(3.0f, 2.0f);
    ASSERT_TRUE(generator.Refresh(false));
    const engine::MeshData& m = generator.Mesh();
    // Rows: three strips of 3 units at spacing 1, four rows each.
    ASSERT_EQ(m.positions.size(), 3u * 4u * 2u);
    ASSERT_EQ(m.indices.size(), 3u * 3u * 6u);
    EXPECT_TRUE(Near(m.positions[0], {-2, 0, 0}));
    EXPECT_TRUE(Near(m.positions[7], {2, 0, 3}));    // end of the first dash, right edge
    EXPECT_TRUE(Near(m.positions[8], {-2, 0, 5}));   // start of the second
    EXPECT_TRUE(Near(m.positions[15], {2, 0, 8}));   // its end
    EXPECT_TRUE(Near(m.positions[16], {0, 0, 12}));  // the third starts where B starts
    EXPECT_TRUE(Near(m.positions[23], {3, 0, 8}));   // three units along B, right edge
    EXPECT_NEAR(m.uvs[23].y, 13.0f / 4.0f, 1e-4f);
    // Every index stays within its own strip.
    for (std::size_t i = 0; i < m.indices.size(); i += 6)
        for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(m.indices[i + k] / 8, m.indices[i] / 8);

    // A dash reaching over a spline's end goes on at the start of the next one.
    generator.SetDashes(11.0f, 5.0f);
    ASSERT_TRUE(generator.Refresh(false));
    EXPECT_TRUE(Near(generator.Mesh().positions.back(), {1, 0, 8}));  // dash ends 1 along B
}

TEST_F(TrackMesh, AnUnusableDashPatternLaysOneRibbonWithAnError) {
    const std::size_t ribbon = 34;  // vertices of the plain ribbon
    struct Case {
        float dash, gap;
        bool error;
    };
    for (Case c : {Case{3.0f, 0.0f, false}, Case{-1.0f, 2.0f, true}, Case{1.0f, -2.0f, true},
                   Case{1e-5f, 1e-5f, true}}) {
        SCOPED_TRACE(testing::Message() << c.dash << " " << c.gap);
        engine::LogCapture log;
        generator.SetDashes(c.dash, c.gap);
        ASSERT_TRUE(generator.Refresh(false));
        EXPECT_EQ(generator.Mesh().positions.size(), ribbon);
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "\"road\": dash"), c.error);
    }
}

TEST_F(TrackMesh, SplinesThatMeetAtAGentleTurnShareAMitredRow) {
    // C turns 30 degrees to the right at A's end; the joint row halves the turn and is wider
    // by 1 / cos(15 degrees), so the road keeps its width on both sides of the joint.
    const float turn = glm::radians(30.0f);
    Spline& c = MakeSpline(world, {{0, 0, 10}, {10 * std::sin(turn), 0, 10 + 10 * std::cos(turn)}});
    a.SetNextSpline(&c);
    ASSERT_TRUE(generator.Refresh(false));
    const engine::MeshData& m = generator.Mesh();
    ASSERT_EQ(m.positions.size(), 44u);  // 11 rows on each
    const float t = std::tan(glm::radians(15.0f));
    EXPECT_TRUE(Near(m.positions[20], {-2, 0, 10 + 2 * t}));  // A's last row
    EXPECT_TRUE(Near(m.positions[21], {2, 0, 10 - 2 * t}));
    EXPECT_TRUE(Near(m.positions[22], m.positions[20]));  // C's first row is the same
    EXPECT_TRUE(Near(m.positions[23], m.positions[21]));
    // Away from the joint, rows are square to their own spline.
    EXPECT_TRUE(Near(m.positions[19], {2, 0, 9}));
    EXPECT_TRUE(Near(m.positions[25] - m.positions[24], 4.0f * c.RightAt(1.0f)));

    // Dashes and a sideways offset meet at the same joint too.
    generator.SetDashes(12.0f, 1.0f);
    generator.SetOffset(1.0f);
    generator.SetWidth(2.0f);
    ASSERT_TRUE(generator.Refresh(false));
    EXPECT_TRUE(Near(generator.Mesh().positions[21], {2, 0, 10 - 2 * t}));
    EXPECT_TRUE(Near(generator.Mesh().positions[23], generator.Mesh().positions[21]));
}
