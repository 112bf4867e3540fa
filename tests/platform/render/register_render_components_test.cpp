// Scene files name the render components by their class names and set them through their
// fields; a loaded scene drives its main camera and lists its renderers.
#include "platform/render/register_render_components.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/instantiate.h"
#include "platform/serial/scene_loader.h"
#include "render_fixture.h"

using engine::GameObject;

namespace {

// Writes the given text as scene.json in a directory of its own under the system's temporary
// directory, and deletes that directory when destroyed. It must therefore outlive the load that
// reads its two paths.
class SceneFile {
public:
    explicit SceneFile(const std::string& text) {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, and the counter keeps
        // instances within one process apart: the first two files of process 812 go to
        // render-test-812-0 and render-test-812-1.
        dir_ = std::filesystem::temp_directory_path() /
               ("render-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // One call makes both the directory and its templates child. It has to come before the
        // write, because an ofstream does not create missing directories.
        std::filesystem::create_directories(dir_ / "templates");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the loader finds the full text on disk.
        std::ofstream(dir_ / "scene.json") << text;
    }
    ~SceneFile() {
        // With an error code a failed removal is ignored instead of being thrown out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path File() const { return dir_ / "scene.json"; }
    std::filesystem::path Templates() const { return dir_ / "templates"; }

private:
    std::filesystem::path dir_;
};

// The Main Camera object has no position or rotation of its own, so whatever pose the test finds
// on it was put there by the virtual camera. That one names its target by the id "leader", not by
// the object's name "Leader".
const char* const kScene = R"({
  "objects": [
    { "id": "cam", "name": "Main Camera", "tag": "MainCamera",
      "components": [{ "type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.5,
                       "farClipPlane": 300, "backgroundColor": [0.1, 0.2, 0.3, 1],
                       "depth": -1 }] },
    { "id": "leader", "name": "Leader", "position": [0, 0, 4],
      "components": [{ "type": "MeshRenderer", "mesh": "Capsule", "color": [1, 0.5, 0, 1] }] },
    { "name": "Follow Camera", "rotation": [30, 0, 0],
      "components": [{ "type": "VirtualCamera", "follow": "leader", "followOffset": [0, 6, -8],
                       "priority": 3, "lookAtFollow": false, "damping": 0 }] },
    { "name": "Sun", "rotation": [50, -30, 0],
      "components": [{ "type": "Light", "color": [1, 1, 0.9], "intensity": 1.2 }] },
    { "name": "Label", "components": [{ "type": "TextMesh", "text": "12" }] }
  ]
})";

}  // namespace

// The five names are the strings a scene file writes as "type". All five components go on the same
// object, one after the other.
TEST(RegisterRenderComponents, EveryRenderComponentIsCreatableUnderItsOwnTypeName) {
    engine::ComponentRegistry registry;
    engine::RegisterRenderComponents(registry);
    engine::RegisterRenderComponents(registry);  // registering twice is harmless
    GameObject object("o");
    for (const char* name : {"Camera", "VirtualCamera", "MeshRenderer", "Light", "TextMesh"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(registry.Contains(name));
        EXPECT_EQ(registry.AddTo(object, name).TypeName(), name);
    }
}

// Carries kScene through the whole path: load, adoption into the world, one frame, then what the
// camera and the render registry report.
TEST(RegisterRenderComponents, ALoadedSceneDrivesItsMainCameraAndListsItsRenderers) {
    engine::Runtime rt(render_test::TestOptions());
    // The loader is handed this registry to look up component types, so they have to be in it
    // before the file is loaded.
    engine::RegisterRenderComponents(rt.Components());
    SceneFile scene(kScene);
    rt.GetWorld().AdoptAll(engine::LoadSceneFile(scene.File(), rt.Components(), scene.Templates()));
    // The frame is what lets the virtual camera move the main camera. With a damping of 0 it is
    // expected to arrive within this single step.
    rt.Step(render_test::kFrame);

    engine::Camera* main = engine::Camera::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->FieldOfView(), 50.0f);
    EXPECT_EQ(main->NearClipPlane(), 0.5f);
    EXPECT_EQ(main->FarClipPlane(), 300.0f);
    EXPECT_EQ(main->BackgroundColor(), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(main->Depth(), -1.0f);
    // The leader's position plus the follow offset: (0, 0, 4) + (0, 6, -8) = (0, 6, -4).
    EXPECT_TRUE(render_test::NearVec3(main->GetTransform().Position(), {0, 6, -4}));
    // With lookAtFollow off, the camera takes the 30 degree pitch of the Follow Camera object
    // instead of turning towards the leader. The tolerance is in degrees here, hence wider than
    // the default.
    EXPECT_TRUE(render_test::NearVec3(main->GetTransform().EulerAngles(), {30, 0, 0}, 1e-3f));

    engine::VirtualCamera* vcam = rt.Render().LiveVirtualCamera();
    ASSERT_NE(vcam, nullptr);
    EXPECT_EQ(vcam->Priority(), 3);
    ASSERT_NE(vcam->Follow(), nullptr);
    EXPECT_EQ(vcam->Follow()->Name(), "Leader");

    std::vector<engine::MeshDraw> draws;
    rt.Render().CollectDraws(draws);
    // Only the leader carries a mesh renderer. The assertion also guards the access to draws[0]
    // below.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].key.kind, engine::MeshKind::Capsule);
    EXPECT_EQ(draws[0].color, glm::vec4(1, 0.5f, 0, 1));
    ASSERT_NE(rt.Render().MainLight(), nullptr);
    EXPECT_EQ(rt.Render().MainLight()->Intensity(), 1.2f);
    ASSERT_EQ(rt.Render().Texts().size(), 1u);
    EXPECT_EQ(rt.Render().Texts()[0]->GetText(), "12");
}

// Instantiate must carry over the kind and the colour as values, while later changes to the copy
// stay with the copy.
TEST(RegisterRenderComponents, ACopiedRendererHasAMaterialOfItsOwn) {
    engine::Runtime rt(render_test::TestOptions());
    engine::RegisterRenderComponents(rt.Components());
    GameObject& original = rt.GetWorld().CreateObject("animal");
    auto& renderer = original.AddComponent<engine::MeshRenderer>();
    renderer.SetKind(engine::MeshKind::Sphere);
    renderer.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    GameObject& copy = engine::Instantiate(original);
    auto* copied = copy.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Kind(), engine::MeshKind::Sphere);
    EXPECT_EQ(copied->Color(), renderer.Color());
    // No frame has been stepped, so the copy was listed by Instantiate itself.
    EXPECT_TRUE(copied->IsListed());
    // If the two shared one material, the original's alpha would drop from 1 to 0 as well.
    copied->SetAlpha(0.0f);
    EXPECT_EQ(renderer.Alpha(), 1.0f);
    EXPECT_EQ(rt.Render().RendererCount(), 2u);
}
