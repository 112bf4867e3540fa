// Splines, followers and track meshes in scene files: their settings load under the type names
// of the registration, a loaded scene is ready after its creation steps, and bad settings are
// load errors that name the file and the place.
#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_manager.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/scene_loader.h"
#include "platform/splines/register_spline_components.h"
#include "platform/splines/spline_follower.h"
#include "platform/splines/track_mesh_generator.h"
#include "spline_fixture.h"
#include "support/temp_assets.h"

using spline_test::Near;

namespace {

// Level stands at z = 100 and B at z = 10 within it, so A runs from z = 100 to 110 and B begins
// where A ends. A names "b" before that object appears in the text, so the load has to cope with
// references to later objects.
constexpr const char* kTrackScene = R"({"objects": [
  {"name": "Level", "position": [0, 0, 100], "children": [
    {"id": "a", "name": "A", "components": [
      {"type": "Spline", "points": [[0, 0, 0], [0, 0, 10]], "nextSpline": "b"}]},
    {"id": "b", "name": "B", "position": [0, 0, 10], "components": [
      {"type": "Spline", "points": [[0, 0, 0], [6, 0, 0]]}]}]},
  {"name": "Walker", "components": [
    {"type": "SplineFollower", "spline": "a", "speed": 3, "position": 4, "offset": 0.5,
     "endBehaviour": "Loop"}]},
  {"name": "Road", "components": [
    {"type": "TrackMeshGenerator", "firstSpline": "a", "width": 3, "sampleSpacing": 2}]}
]})";

// Gives each test its own asset folder object and a registry that already knows the spline
// components, which scene loading needs to turn the type names into components.
class SplineScene : public testing::Test {
protected:
    SplineScene() { engine::RegisterSplineComponents(registry); }
    // Writes the text to the same relative path on each call, which is why the expected errors all
    // begin with scenes/case.json. The caller owns the returned roots, and they are in no world
    // until it hands them over.
    std::vector<std::unique_ptr<engine::GameObject>> Load(const std::string& text) {
        return engine::LoadSceneFile(assets.Write("scenes/case.json", text), registry,
                                     assets.Templates());
    }
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.inMemoryPreferences = true;
        return o;
    }
    serial_test::TempAssets assets;
    engine::ComponentRegistry registry;
};

struct SplineSceneError {
    const char* label;
    const char* scene;
    const char* message;  // the start of the expected error
};

// Takes Load and the registry from the fixture and adds only the parameter, so the error cases
// load scenes in the same way as the plain tests.
class SplineSceneErrors : public SplineScene,
                          public testing::WithParamInterface<SplineSceneError> {};

}  // namespace

TEST_F(SplineScene, ALoadedTrackIsBuiltInWorldSpaceAndItsFollowerAndRoadAreReady) {
    engine::Runtime rt(Options());
    // Hands ownership of the loaded roots to the world of the runtime; the lookups by path below
    // search that world.
    rt.GetWorld().AdoptAll(Load(kTrackScene));
    engine::World& world = rt.GetWorld();
    auto* a = world.Find("Level/A")->GetComponent<engine::Spline>();
    auto* b = world.Find("Level/B")->GetComponent<engine::Spline>();
    // Stops the test here if either component is absent, since the checks below dereference both
    // pointers.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->NextSpline(), b);
    EXPECT_EQ(b->NextSpline(), nullptr);
    EXPECT_NEAR(a->Length(), 10.0f, 1e-4f);
    // The start of A in world space is the 100 of Level plus nothing from A itself. For B, 6 along
    // its line gives x = 6, and z = 100 + 10 = 110.
    EXPECT_TRUE(Near(a->PositionAt(0), {0, 0, 100}));
    EXPECT_TRUE(Near(b->PositionAt(6), {6, 0, 110}));

    auto* walker = world.Find("Walker")->GetComponent<engine::SplineFollower>();
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->CurrentSpline(), a);
    // Exact comparison is fine for these settings, because 3, 4 and 0.5 have exact float values.
    EXPECT_EQ(walker->Speed(), 3.0f);
    EXPECT_EQ(walker->Position(), 4.0f);
    EXPECT_EQ(walker->Offset(), 0.5f);
    EXPECT_EQ(walker->EndBehaviour(), engine::SplineEndBehaviour::Loop);

    auto* road = world.Find("Road")->GetComponent<engine::TrackMeshGenerator>();
    ASSERT_NE(road, nullptr);
    // The scene names only the first spline; b joins the chain through the nextSpline of a, and
    // the chain ends there because b has no next one.
    EXPECT_EQ(road->Chain(), (std::vector<engine::Spline*>{a, b}));
    // Both splines are straight: one quad each.
    EXPECT_EQ(road->Mesh().positions.size(), 2u * (2 + 2));
    // No step has run yet, so a version above zero shows that the mesh was already built when the
    // scene became ready. The unforced refresh on the next line then finds nothing to do.
    EXPECT_GT(road->Mesh().version, 0u);
    EXPECT_FALSE(road->Refresh(false));

    rt.Step(1.0 / 60.0);
    // One step of 1/60 s at speed 3 covers 0.05, which takes the follower from 4 to 4.05 along A
    // and so to z = 104.05. The offset of 0.5 goes to the right of the direction of travel, which
    // is +x when heading along +z.
    EXPECT_TRUE(Near(walker->GetTransform().Position(), {0.5f, 0, 104.05f}, 1e-3f));
}

// The component has no settings at all in the text, so these values are what a scene gets when it
// leaves them out.
TEST_F(SplineScene, FollowersDefaultToCarryingOntoTheNextSpline) {
    auto roots =
        Load(R"({"objects": [{"name": "W", "components": [{"type": "SplineFollower"}]}]})");
    auto* f = roots[0]->GetComponent<engine::SplineFollower>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->EndBehaviour(), engine::SplineEndBehaviour::NextSpline);
    EXPECT_EQ(f->Speed(), 0.0f);
}

TEST_P(SplineSceneErrors, NameTheFileAndThePlace) {
    try {
        Load(GetParam().scene);
        // Reached only if nothing was thrown. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << "the scene loaded";
    } catch (const engine::SceneLoadError& e) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: a message found further in gives npos, not 0.
        EXPECT_EQ(std::string(e.what()).rfind(GetParam().message, 0), 0u) << e.what();
    }
}

// Places in the messages count from zero: /objects/1/components/0/splines/1 is the second object,
// its first component, and the second entry of the list.
INSTANTIATE_TEST_SUITE_P(
    Settings, SplineSceneErrors,
    testing::Values(
        SplineSceneError{
            "dangling_next_spline",
            R"({"objects": [{"name": "A", "components": [{"type": "Spline", "nextSpline": "ghost"}]}]})",
            "scenes/case.json: /objects/0/components/0/nextSpline: no object has the id \"ghost\""},
        SplineSceneError{
            "next_spline_on_an_object_without_one",
            R"({"objects": [{"id": "w", "name": "Wall"},
                {"name": "A", "components": [{"type": "Spline", "nextSpline": "w"}]}]})",
            "scenes/case.json: /objects/1/components/0/nextSpline: the object \"w\" ('Wall') has "
            "no Spline component"},
        SplineSceneError{
            "point_of_the_wrong_shape",
            R"({"objects": [{"name": "A", "components": [{"type": "Spline", "points": [[0, 0, 0], [1, 2]]}]}]})",
            "scenes/case.json: /objects/0/components/0/points/1: expected an array of 3 numbers"},
        SplineSceneError{
            "unknown_end_behaviour",
            R"({"objects": [{"name": "W", "components": [{"type": "SplineFollower", "endBehaviour": "Bounce"}]}]})",
            "scenes/case.json: /objects/0/components/0/endBehaviour: unknown value \"Bounce\" "
            "(expected one of: Stop, Loop, NextSpline)"},
        SplineSceneError{
            "dangling_spline_in_the_road_list",
            R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Spline"}]},
                {"name": "R", "components": [{"type": "TrackMeshGenerator", "splines": ["a", "gone"]}]}]})",
            "scenes/case.json: /objects/1/components/0/splines/1: no object has the id \"gone\""}),
    [](const testing::TestParamInfo<SplineSceneError>& info) {
        // The label becomes part of the test name, so it must be unique in this list and use only
        // letters, digits and underscores.
        return std::string(info.param.label);
    });
