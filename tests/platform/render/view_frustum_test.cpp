// The camera's view as six planes, the bounding spheres of meshes placed in the world, and the
// test the renderer leaves out what nobody sees with.
#include "platform/render/view_frustum.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/primitive_meshes.h"
#include "render_fixture.h"

using engine::BoundingSphere;
using engine::ViewFrustum;

namespace {

class ViewFrustumTest : public render_test::RenderTest {
protected:
    // A portrait picture: the main camera at the origin looking along +z.
    ViewFrustum Frustum() {
        camera.SetFieldOfView(60.0f);
        camera.SetNearClipPlane(0.5f);
        camera.SetFarClipPlane(100.0f);
        return ViewFrustum::FromViewProjection(camera.ViewProjectionMatrix(kAspect));
    }
    static constexpr float kAspect = 9.0f / 16.0f;
    engine::Camera& camera = AddMainCamera();
};

TEST_F(ViewFrustumTest, SpheresOutsideOnePlaneAreOutAndSpheresAcrossAnEdgeAreKept) {
    // At depth 10 the picture is 10 tan 30 = 5.77 high either side of the middle, and 3.25
    // wide either side; the side planes lean out by atan(0.325), about 18 degrees.
    const float halfWidth = 10.0f * std::tan(glm::radians(30.0f)) * kAspect;
    const float halfHeight = 10.0f * std::tan(glm::radians(30.0f));
    struct Case {
        const char* what;
        glm::vec3 centre;
        float radius;
        bool seen;
    };
    const Case cases[] = {
        {"in the middle", {0, 0, 10}, 0.5f, true},
        {"behind the camera", {0, 0, -10}, 0.5f, false},
        {"behind, large but not reaching the near plane", {0, 0, -3}, 3.0f, false},
        {"around the camera", {0, 0, 0}, 1.0f, true},
        {"beside, far to the right", {40, 0, 10}, 0.5f, false},
        {"beside, just past the left edge", {-(halfWidth + 1.0f), 0, 10}, 0.5f, false},
        {"across the left edge", {-(halfWidth + 0.3f), 0, 10}, 0.5f, true},
        {"across the right edge", {halfWidth + 0.3f, 0, 10}, 0.5f, true},
        {"above the top edge", {0, halfHeight + 1.0f, 10}, 0.5f, false},
        {"across the bottom edge", {0, -(halfHeight + 0.3f), 10}, 0.5f, true},
        {"beyond the far plane", {0, 0, 101}, 0.5f, false},
        {"across the far plane", {0, 0, 100.3f}, 0.5f, true},
        {"between the eye and the near plane", {0, 0, 0.3f}, 0.1f, false},
        {"across the near plane", {0, 0, 0.3f}, 0.3f, true},
    };
    const ViewFrustum frustum = Frustum();
    for (const Case& c : cases)
        EXPECT_EQ(frustum.Intersects({c.centre, c.radius}), c.seen) << c.what;
}

TEST_F(ViewFrustumTest, FollowsTheCamerasPoseInTheWorld) {
    camera.GetTransform().SetPosition({5, 0, 0});
    camera.GetTransform().SetEulerAngles({0, 90, 0});  // looking along world +x
    const ViewFrustum frustum = Frustum();
    EXPECT_TRUE(frustum.Intersects({{20, 0, 0}, 0.5f}));
    EXPECT_FALSE(frustum.Intersects({{0, 0, 0}, 0.5f}));   // behind
    EXPECT_FALSE(frustum.Intersects({{5, 0, 20}, 0.5f}));  // to its left
}

TEST(BoundingSphere, HoldsEveryVertexOfTheMesh) {
    struct Case {
        const char* what;
        engine::MeshData mesh;
        float radius;
    };
    const Case cases[] = {
        {"box", engine::MakeBoxMesh(), std::sqrt(3.0f) / 2.0f},
        {"sphere", engine::MakeSphereMesh(), 0.5f},
        {"capsule", engine::MakeCapsuleMesh(), 1.0f},
        {"cylinder", engine::MakeCylinderMesh(), std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        const BoundingSphere s = engine::BoundingSphereOf(c.mesh);
        EXPECT_NEAR(s.radius, c.radius, 1e-4f) << c.what;
        EXPECT_LT(glm::length(s.center), 1e-4f) << c.what;
    }
    // A mesh away from its origin: the sphere sits where the vertices are.
    engine::MeshData off;
    off.positions = {{10, 0, 0}, {12, 0, 0}, {11, 1, 0}};
    const BoundingSphere s = engine::BoundingSphereOf(off);
    EXPECT_TRUE(render_test::NearVec3(s.center, {11, 0.5f, 0}));
    EXPECT_NEAR(s.radius, std::sqrt(1.25f), 1e-5f);
    EXPECT_EQ(engine::BoundingSphereOf(engine::MeshData{}).radius, 0.0f);
}

TEST(BoundingSphere, PlacedInTheWorldGrowsWithTheLargestScale) {
    const BoundingSphere local{{0, 1, 0}, 0.5f};
    glm::mat4 world = glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0));
    world = glm::rotate(world, glm::radians(90.0f), glm::vec3(0, 0, 1));
    world = glm::scale(world, glm::vec3(1.0f, 2.0f, 4.0f));
    const BoundingSphere placed = engine::WorldBoundingSphere(local, world);
    // The local centre (0, 1, 0) scaled to (0, 2, 0), turned to (-2, 0, 0), moved to (1, 0, 0).
    EXPECT_TRUE(render_test::NearVec3(placed.center, {1, 0, 0}));
    EXPECT_NEAR(placed.radius, 2.0f, 1e-5f);
}

}  // namespace
