// The main camera choice and the camera's view, projection and screen mapping.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/render/primitive_meshes.h"
#include "platform/runtime/engine.h"
#include "render_fixture.h"

using engine::Camera;
using engine::GameObject;
using render_test::NearVec3;

namespace {

// Checks which camera Camera::Main() picks, and how a camera maps world points to view, clip and
// screen space. The tests of the choice start without a camera and change tags, enabled flags and
// active objects. The mapping tests share one camera at a known pose and build their points from
// its own axes, so the expected pixels follow from plain geometry.
class CameraMainTest : public render_test::RenderTest {};

class CameraViewTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        // The pose is off the origin and turned, so a swapped axis or a forgotten translation
        // changes the results.
        camera = &AddMainCamera();
        camera->GetTransform().SetPosition({1, 2, 3});
        camera->GetTransform().SetEulerAngles({0, 90, 0});  // forward is world +x
    }
    // Maps onto a fixed portrait screen of 1080 by 1920, whose centre is (540, 960). x grows to
    // the right, y grows upwards, and z is the signed distance along the forward axis.
    glm::vec3 Screen(const glm::vec3& world) const {
        return camera->WorldToScreenPoint(world, {1080, 1920});
    }
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(CameraMainTest, IsTheEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // Created first but untagged: being the oldest camera is not enough.
    auto& untagged = World().CreateObject("plain").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);

    Camera& disabled = AddMainCamera("disabled");
    // Each of the next two cameras carries the tag and misses one other condition, its own enabled
    // flag or its object's active state.
    disabled.SetEnabled(false);
    Camera& hidden = AddMainCamera("hidden");
    hidden.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);

    hidden.GetGameObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), &hidden);
    disabled.SetEnabled(true);  // created before `hidden`
    EXPECT_EQ(Camera::Main(), &disabled);

    // No frame runs in this test, so a changed tag has to count at the next call of Main(). Among
    // cameras that qualify, the one created first wins, not the one enabled last.
    untagged.GetGameObject().SetTag("MainCamera");  // created first of all
    EXPECT_EQ(Camera::Main(), &untagged);
    untagged.GetGameObject().SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), &disabled);
}

TEST_F(CameraMainTest, ADestroyedMainCameraHandsOverAtTheEndOfTheFrame) {
    Camera& first = AddMainCamera("first");
    Camera& second = AddMainCamera("second");
    ASSERT_EQ(Camera::Main(), &first);
    engine::Destroy(first.GetGameObject());
    EXPECT_EQ(Camera::Main(), &first);  // present until the frame ends
    // Does the end-of-frame removal directly, without running a frame. `first` is a dangling
    // reference from here on.
    World().FlushDestroyed();
    EXPECT_EQ(Camera::Main(), &second);
    // Destroys only the component this time. Its object keeps the tag, which alone does not make a
    // main camera.
    engine::Destroy(second);
    World().FlushDestroyed();
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraViewTest, APointAheadLandsAtTheScreenCentreAtItsDistance) {
    glm::vec3 ahead = glm::vec3(1, 2, 3) + 5.0f * camera->GetTransform().Forward();
    EXPECT_TRUE(NearVec3(camera->GetTransform().Forward(), {1, 0, 0}));
    EXPECT_TRUE(NearVec3(Screen(ahead), {540, 960, 5}, 1e-2f));
    // The same through the runtime's screen size.
    rt.GetInput().SetScreenSize(200, 100);
    EXPECT_TRUE(NearVec3(camera->WorldToScreenPoint(ahead), {100, 50, 5}, 1e-3f));
}

TEST_F(CameraViewTest, RightIsRightUpIsUpAndBehindHasNegativeDepth) {
    const engine::Transform& t = camera->GetTransform();
    glm::vec3 ahead = t.Position() + 5.0f * t.Forward();
    glm::vec3 right = Screen(ahead + t.Right());
    glm::vec3 up = Screen(ahead + t.Up());
    EXPECT_GT(right.x, 540.0f + 1.0f);
    EXPECT_NEAR(right.y, 960.0f, 1e-2f);
    EXPECT_GT(up.y, 960.0f + 1.0f);
    EXPECT_NEAR(up.x, 540.0f, 1e-2f);
    // The depth keeps its sign, which is how a caller can tell a point behind the camera from one
    // ahead.
    EXPECT_NEAR(Screen(t.Position() - 2.0f * t.Forward()).z, -2.0f, 1e-4f);
}

TEST_F(CameraViewTest, TheFieldOfViewIsVerticalAndTheAspectWidensIt) {
    camera->SetFieldOfView(60.0f);
    const engine::Transform& t = camera->GetTransform();
    float d = 10.0f;
    // Half of 60 degrees gives 10 * tan(30°), about 5.77 units, from the centre to the top edge.
    // The half width is that times the aspect 0.5625, about 3.25 units, and must reach x = 1080.
    float halfHeight = d * std::tan(glm::radians(30.0f));
    float aspect = 1080.0f / 1920.0f;
    glm::vec3 ahead = t.Position() + d * t.Forward();
    EXPECT_NEAR(Screen(ahead + halfHeight * t.Up()).y, 1920.0f, 0.05f);
    EXPECT_NEAR(Screen(ahead - halfHeight * t.Up()).y, 0.0f, 0.05f);
    EXPECT_NEAR(Screen(ahead + halfHeight * aspect * t.Right()).x, 1080.0f, 0.05f);
}

TEST_F(CameraViewTest, DepthRunsFromMinusOneAtTheNearPlaneToOneAtTheFarPlane) {
    camera->SetNearClipPlane(0.5f);
    camera->SetFarClipPlane(200.0f);
    const engine::Transform& t = camera->GetTransform();
    glm::mat4 vp = camera->ViewProjectionMatrix(0.5f);
    // Depth after the perspective divide for a point on the forward axis. The aspect passed above
    // scales only x, so its value does not matter here.
    auto ndcZ = [&](float distance) {
        glm::vec4 clip = vp * glm::vec4(t.Position() + distance * t.Forward(), 1.0f);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(ndcZ(0.5f), -1.0f, 1e-4f);
    EXPECT_NEAR(ndcZ(200.0f), 1.0f, 1e-3f);
}

TEST_F(CameraViewTest, FacesTurnedToTheCameraAppearClockwiseOnTheScreen) {
    static_assert(Camera::kFrontFacesClockwiseOnScreen);
    const engine::MeshData& box = engine::PrimitiveMesh(engine::MeshKind::Box);
    const engine::Transform& t = camera->GetTransform();
    // Shifted off the axis, but by less than the half size of 0.5, so the camera still faces only
    // the near side of the box. Its two triangles are the minimum asked for at the end.
    glm::vec3 centre = t.Position() + 5.0f * t.Forward() + glm::vec3(0.3f, 0.4f, 0.2f);
    int facing = 0;
    for (std::size_t i = 0; i < box.indices.size(); i += 3) {
        glm::vec3 p[3], s[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = centre + box.positions[box.indices[i + k]];
            s[k] = Screen(p[k]);
        }
        glm::vec3 normal = glm::cross(p[1] - p[0], p[2] - p[0]);
        // Skips triangles turned away from the camera, and those seen almost edge-on, whose screen
        // area is too small for a reliable sign.
        if (glm::dot(normal, t.Position() - p[0]) <= 1e-4f) continue;
        ++facing;
        // Twice the signed area on a screen with y upwards, negative for clockwise. The corners
        // (0,0), (0,1), (1,0) give 0 * 0 - 1 * 1 = -1.
        float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        EXPECT_LT(area, 0.0f) << "triangle " << i / 3;
    }
    EXPECT_GE(facing, 2);
}

TEST_F(CameraViewTest, UnusableSettingsStillGiveAFiniteProjection) {
    // A plain perspective formula divides by the tangent of half the field of view and by the
    // aspect, both zero here. Only finite entries are required, not particular values.
    camera->SetFieldOfView(0.0f);
    camera->SetNearClipPlane(0.0f);
    camera->SetFarClipPlane(-1.0f);
    glm::mat4 p = camera->ProjectionMatrix(0.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r]));
}

TEST_F(CameraViewTest, TheViewIgnoresTheCamerasScale) {
    glm::mat4 before = camera->ViewMatrix();
    // Inverting the whole transform would bring a factor of 1/3 into the view matrix.
    camera->GetTransform().SetLocalScale({3, 3, 3});
    glm::mat4 after = camera->ViewMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(before[c][r], after[c][r], 1e-6f);
}
