// Whether a placed plane lies under the whole picture: the test the renderer leaves the colour
// uncleared by, so a false "covers" would leave last frame's pixels on the screen.
#include "platform/render/view_cover.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "render_fixture.h"

namespace {

class ViewCoverTest : public render_test::RenderTest {
protected:
    // A portrait picture: the main camera at the origin looking along +z, or pitched down.
    glm::mat4 ViewProjection(float pitchDownDegrees = 0.0f) {
        camera.SetFieldOfView(60.0f);
        camera.SetNearClipPlane(0.5f);
        camera.SetFarClipPlane(100.0f);
        camera.GetTransform().SetEulerAngles({pitchDownDegrees, 0, 0});
        return camera.ViewProjectionMatrix(kAspect);
    }
    static constexpr float kAspect = 9.0f / 16.0f;
    engine::Camera& camera = AddMainCamera();
};

// The plane mesh stood up as a wall at depth `z` across the view, its front (+y) towards the
// camera (or away), `width` by `height`.
glm::mat4 Wall(float z, float width, float height, bool facingCamera = true) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, z));
    m = glm::rotate(m, glm::radians(facingCamera ? -90.0f : 90.0f), glm::vec3(1, 0, 0));
    return glm::scale(m, glm::vec3(width, 1.0f, height));
}

// A ground `below` the camera, `size` across, as a level's ground template places it.
glm::mat4 Ground(float below, glm::vec3 scale) {
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, -below, 0)), scale);
}

TEST_F(ViewCoverTest, APlaneCoversOnlyWhenItReachesPastEveryEdgeFacingTheCameraInsideTheDepths) {
    // At depth 10 the picture is 10 tan 30 = 5.77 high either side of the middle, and 3.25
    // wide either side.
    const float halfWidth = 10.0f * std::tan(glm::radians(30.0f)) * kAspect;
    const float halfHeight = 10.0f * std::tan(glm::radians(30.0f));
    struct Case {
        const char* what;
        float pitch;
        glm::mat4 world;
        bool covers;
    };
    const Case cases[] = {
        {"a wide wall across the view", 0, Wall(10, 100, 100), true},
        {"a wall a little wider and higher than the picture", 0,
         Wall(10, 2.1f * halfWidth, 2.1f * halfHeight), true},
        {"a wall a little narrower than the picture", 0, Wall(10, 1.98f * halfWidth, 100), false},
        {"a wall a little lower than the picture", 0, Wall(10, 100, 1.98f * halfHeight), false},
        {"a wall seen from behind", 0, Wall(10, 100, 100, false), false},
        {"a wall beyond the far plane", 0, Wall(150, 10000, 10000), false},
        // Its depth would round to the cleared one, and fail the depth test.
        {"a wall just short of the far plane", 0, Wall(99.95f, 10000, 10000), false},
        {"a wall in front of the near plane", 0, Wall(0.2f, 100, 100), false},
        {"a wall behind the camera", 0, Wall(-10, 100, 100), false},
        {"a ground seen straight ahead: the sky shows above it", 0, Ground(1, {1000, 1, 1000}),
         false},
        {"a ground seen from above, far wider than the view", 45, Ground(3, {400, 1, 600}), true},
        {"a ground seen from above, too small", 45, Ground(3, {4, 1, 4}), false},
        {"a ground seen from below", 45, Ground(-3, {400, 1, 600}), false},
        {"a mirrored ground", 45, Ground(3, {-400, 1, 600}), false},
        {"a flattened ground", 45, Ground(3, {400, 0, 600}), false},
        {"a ground turned upside down", 45,
         glm::rotate(Ground(3, {400, 1, 600}), glm::pi<float>(), glm::vec3(1, 0, 0)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::PlaneCoversView(ViewProjection(c.pitch), c.world), c.covers) << c.what;
}

}  // namespace
