// Primitive meshes: well-formed arrays, closed surfaces, unit outward normals, triangles wound
// counter-clockwise around their outward normal, the documented sizes, and the shared cache.
#include "platform/render/primitive_meshes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <glm/gtc/constants.hpp>

using engine::MeshData;
using engine::MeshKind;

namespace {

// Builds each primitive mesh and checks it as plain geometry, without a renderer. Shapes() lists
// the builders with their expected size and volume, and the first four tests loop over that table,
// so a new row is covered by them at once. Corner reads triangle corners through the index array,
// and Weld lets corners be compared by place instead of by index. The last two tests look at the
// plane's direction and at the shared meshes.
struct Shape {
    std::string name;
    // Makes a new mesh on each call. Builders with parameters are wrapped in lambdas, because
    // default arguments are lost when a function is stored in std::function.
    std::function<MeshData()> make;
    // False skips the edge, outward-normal and volume checks, which make no sense for an open
    // sheet.
    bool closed;
    // Expected enclosed volume of a closed shape; 0 for the plane, and for coarse shapes, whose
    // volume and width are checked only for sign and bounds.
    double volume;
    glm::vec3 halfExtent;  // the largest |coordinate| per axis
};

std::vector<Shape> Shapes() {
    const double pi = glm::pi<double>();
    // The volumes follow from radius 0.5 and height 1: pi/6 for the sphere and pi * 0.25 for the
    // cylinder. The capsule is that cylinder plus two half spheres, which also explains its half
    // height of 0.5 + 0.5 = 1.
    return {
        {"box", engine::MakeBoxMesh, true, 1.0, {0.5f, 0.5f, 0.5f}},
        {"sphere", [] { return engine::MakeSphereMesh(); }, true, pi / 6.0, {0.5f, 0.5f, 0.5f}},
        {"coarse sphere",
         [] { return engine::MakeSphereMesh(3, 2); },
         true,
         0.0,
         {0.5f, 0.5f, 0.5f}},
        {"capsule",
         [] { return engine::MakeCapsuleMesh(); },
         true,
         pi * 0.25 + pi / 6.0,
         {0.5f, 1.0f, 0.5f}},
        {"coarse capsule",
         [] { return engine::MakeCapsuleMesh(3, 1); },
         true,
         0.0,
         {0.5f, 1.0f, 0.5f}},
        {"cylinder",
         [] { return engine::MakeCylinderMesh(); },
         true,
         pi * 0.25,
         {0.5f, 0.5f, 0.5f}},
        {"coarse cylinder",
         [] { return engine::MakeCylinderMesh(3); },
         true,
         0.0,
         {0.5f, 0.5f, 0.5f}},
        {"plane", engine::MakePlaneMesh, false, 0.0, {0.5f, 0.0f, 0.5f}},
    };
}

using Point = std::array<long, 3>;

// Positions welded on a fine grid, so that seam and face-corner copies count as one point.
Point Weld(const glm::vec3& p) {
    // The grid step is 0.0001, so 0.5 and 0.500004 both become 5000. Distinct vertices of a mesh
    // must lie further apart than this, or they would merge.
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Does no range check: `triangle` must be below TriangleCount() and `k` from 0 to 2.
glm::vec3 Corner(const MeshData& m, std::size_t triangle, int k) {
    return m.positions[m.indices[triangle * 3 + k]];
}

}  // namespace

TEST(PrimitiveMeshes, ArraysAgreeAndEveryIndexNamesAVertex) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        MeshData m = shape.make();
        // A failed ASSERT leaves the whole test, so the shapes after the failing one are not
        // checked in that run.
        ASSERT_FALSE(m.positions.empty());
        EXPECT_EQ(m.normals.size(), m.positions.size());
        EXPECT_EQ(m.uvs.size(), m.positions.size());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    }
}

TEST(PrimitiveMeshes, ClosedShapesShareEveryEdgeWithExactlyOneOppositelyWoundTriangle) {
    for (const Shape& shape : Shapes()) {
        if (!shape.closed) continue;
        SCOPED_TRACE(shape.name);
        MeshData m = shape.make();
        // Counts each edge by direction: a triangle A, B, C adds A to B, B to C and C to A. On a
        // closed surface with consistent winding, the neighbour across an edge runs along it the
        // other way.
        std::map<std::pair<Point, Point>, int> directed;
        for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
            glm::vec3 a = Corner(m, t, 0), b = Corner(m, t, 1), c = Corner(m, t, 2);
            // The length is twice the triangle's area. A triangle with two corners in one place
            // would add an edge from a point to itself, which is its own reverse and would pass
            // the search below.
            ASSERT_GT(glm::length(glm::cross(b - a, c - a)), 1e-6f) << "degenerate triangle " << t;
            Point p[3] = {Weld(a), Weld(b), Weld(c)};
            for (int k = 0; k < 3; ++k) ++directed[{p[k], p[(k + 1) % 3]}];
        }
        for (const auto& [edge, count] : directed) {
            // A count of 2 means that a neighbour is wound the wrong way round or that a triangle
            // occurs twice.
            ASSERT_EQ(count, 1) << "an edge is used twice in the same direction";
            auto reverse = directed.find({edge.second, edge.first});
            ASSERT_NE(reverse, directed.end()) << "an open edge";
        }
    }
}

TEST(PrimitiveMeshes, NormalsAreUnitOutwardAndAgreeWithTheWindingOfTheirTriangles) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        MeshData m = shape.make();
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            ASSERT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-5f);
            // Works because the closed shapes are convex and centred on the origin, so outwards is
            // away from it. The plane contains the origin, and its product would be 0.
            if (shape.closed) {
                ASSERT_GT(glm::dot(m.normals[i], m.positions[i]), 0.0f);
            }
        }
        for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
            glm::vec3 a = Corner(m, t, 0), b = Corner(m, t, 1), c = Corner(m, t, 2);
            glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
            // Only the side is compared, not the exact direction: on rounded shapes the vertex
            // normals lean away from the flat triangle.
            for (int k = 0; k < 3; ++k)
                ASSERT_GT(glm::dot(face, m.normals[m.indices[t * 3 + k]]), 0.0f)
                    << "triangle " << t << " is wound against its vertex normals";
        }
    }
}

TEST(PrimitiveMeshes, ClosedShapesEncloseTheirDocumentedVolumeAndFitTheirDocumentedSize) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        MeshData m = shape.make();
        glm::vec3 extent(0.0f);
        for (const glm::vec3& p : m.positions) extent = glm::max(extent, glm::abs(p));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(extent[axis], shape.halfExtent[axis] + 1e-5f) << "axis " << axis;
            // Coarse shapes must reach their full height but may be narrower than the circle they
            // approximate. Three points at 0, 120 and 240 degrees reach 0.5 along one axis and
            // only about 0.433 along the other.
            bool exact = shape.volume > 0.0 || !shape.closed || axis == 1;
            if (exact) {
                EXPECT_NEAR(extent[axis], shape.halfExtent[axis], 1e-5f) << "axis " << axis;
            }
        }
        if (!shape.closed) continue;
        // Signed volume: positive only when the triangles face outwards.
        double volume = 0.0;
        // Adds up the tetrahedra between the origin and each triangle, a sixth of the triple
        // product each. The corners (1,0,0), (0,1,0), (0,0,1) give 1/6, and in reverse order -1/6.
        for (std::size_t t = 0; t < m.TriangleCount(); ++t)
            volume +=
                glm::dot(glm::dvec3(Corner(m, t, 0)),
                         glm::cross(glm::dvec3(Corner(m, t, 1)), glm::dvec3(Corner(m, t, 2)))) /
                6.0;
        EXPECT_GT(volume, 0.0);
        if (shape.volume > 0.0) {
            // Flat facets cut inside a curved surface, so the volume comes out a little low. For
            // the sphere, 3 percent allows about 0.016 around 0.524.
            EXPECT_NEAR(volume, shape.volume, shape.volume * 0.03);
        }
    }
}

TEST(PrimitiveMeshes, ThePlaneFacesUp) {
    MeshData m = engine::MakePlaneMesh();
    ASSERT_EQ(m.TriangleCount(), 2u);
    for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
        glm::vec3 a = Corner(m, t, 0), b = Corner(m, t, 1), c = Corner(m, t, 2);
        // Takes the direction from the winding, not from the stored normals, and allows a tilt of
        // about 2.5 degrees.
        EXPECT_GT(glm::normalize(glm::cross(b - a, c - a)).y, 0.999f);
    }
}

TEST(PrimitiveMeshes, EachKindIsMadeOnceAndSharedAndCustomHasNoShape) {
    for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder,
                          MeshKind::Plane}) {
        const MeshData& first = engine::PrimitiveMesh(kind);
        // Compares addresses, not contents: a second call has to return the same object, so
        // callers can hold on to the reference without a copy.
        EXPECT_EQ(&first, &engine::PrimitiveMesh(kind));
        EXPECT_GT(first.TriangleCount(), 0u);
    }
    EXPECT_NE(&engine::PrimitiveMesh(MeshKind::Box), &engine::PrimitiveMesh(MeshKind::Sphere));
    // A custom mesh has no built-in shape to return, so the call throws instead of handing out an
    // empty mesh.
    EXPECT_THROW(engine::PrimitiveMesh(MeshKind::Custom), std::invalid_argument);
}
