// Level files with the gameplay components: a small level that loads and plays, the authoring
// steps that run while it loads (the starting member's type, the camera version), and the
// problems that stop a level from loading, each named with its file and place.
#include <gtest/gtest.h>

#include <string>

#include "crowd_fixture.h"
#include "gameplay/game_version_setter.h"
#include "platform/serial/scene_loader.h"
#include "support/temp_assets.h"

namespace gameplay_test {
namespace {

// Loads a small level from text and checks three things: what the authoring components did during
// the load, that the level plays in a runtime, and which error a broken level gives. An Edit holds
// the parts of the level a case may change, LevelText puts them into kLevel, and LevelFile writes
// the result and loads it with the templates its SetUp wrote. The default values give a level that
// loads, so a case changes just the part it is about.
constexpr const char* kCow = R"({"id": "self", "name": "Cow", "components": [
    {"type": "SplineFollower", "enabled": false},
    {"type": "SplineCharacter", "splineController": "self", "modelTransform": "model"}],
  "children": [{"id": "model", "name": "Model",
                "components": [{"type": "Animator", "motion": "Run"}]}]})";

// A level: the session, one spline, the leader with its crowd, and the aid that makes the
// starting member. `@KEY@` marks where a case changes the text.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Game", "components": [{"type": "Game", "immediateStart": true},
                                  {"type": "CallFirstLoadGame_OnLastAwake"}]},
  {"name": "Track", "children": [{"id": "s1", "name": "S1", "components": [
      {"type": "Spline", "points": [[0, 0, 0], [0, 0, 100]]}]}]},
  {"id": "leader", "name": "Leader", "tag": "Player", "components": [
      {"type": "SplineFollower", "spline": @SPLINE@, "position": 20},
      {"type": "SphereCollider", "isTrigger": true, "radius": 1},
      {"type": "CrowdSpotGenerator"},
      {"type": "PlayerSplineController", "playerCollider": "leader", "flockContainer": "flock",
       "splineController": "leader", "spotGenerator": @GENERATOR@ @CONTROLLER@}],
   "children": [{"id": "flock", "name": "Flock", "children": [@MEMBERS@]},
                {"id": "cam1", "name": "Cam1", "components": [{"type": "VirtualCamera"}]},
                {"id": "cam2", "name": "Cam2", "components": [{"type": "VirtualCamera"}]}]},
  {"name": "Authoring", "components": [
      {"type": "GameVersionSetter", "_version": 2, "_playerRef": "leader", "vCam1": "cam1",
       "vCam2": "cam2"},
      {"type": "PlayerSkinSelector", "_animalTemplates": ["Cow", "Pig"], "_animalType": 2,
       "_parentTransform": @PARENT@}]}]})";

// Each value is raw JSON put in place of a marker, quotes included, so that a case can also pass
// null.
struct Edit {
    std::string spline = R"("s1")";
    std::string generator = R"("leader")";
    // Follows the value of spotGenerator directly, so text given here has to start with a comma.
    std::string controller{};
    std::string members{};
    std::string parent = R"("flock")";
};

std::string LevelText(const Edit& e) {
    std::string text = kLevel;
    // Replaces the first match only, which is enough as each key occurs once in kLevel. A key that
    // is not in the text makes replace throw std::out_of_range.
    auto put = [&text](const std::string& key, const std::string& value) {
        text.replace(text.find(key), key.size(), value);
    };
    put("@SPLINE@", e.spline);
    put("@GENERATOR@", e.generator);
    put("@CONTROLLER@", e.controller);
    put("@MEMBERS@", e.members);
    put("@PARENT@", e.parent);
    return text;
}

class LevelFile : public testing::Test {
protected:
    void SetUp() override {
        CrowdScene::RegisterAll(registry);
        assets.Write("templates/Cow.json", kCow);
        // Pig is the Cow template with another name; 5 is the length of Cow with its two quotes.
        std::string pig = kCow;
        pig.replace(pig.find("\"Cow\""), 5, "\"Pig\"");
        assets.Write("templates/Pig.json", pig);
        assets.Write("templates/Bare.json", R"({"id": "self", "name": "Bare", "components": [
            {"type": "SplineFollower"}, {"type": "SplineCharacter", "splineController": "self"}]})");
    }
    std::filesystem::path Write(const Edit& e) {
        return assets.Write("scenes/Level.json", LevelText(e));
    }
    std::vector<std::unique_ptr<engine::GameObject>> Load(const Edit& e) {
        return engine::LoadSceneFile(Write(e), registry, assets.Templates());
    }
    std::string Error(const Edit& e) {
        try {
            Load(e);
        } catch (const engine::SceneLoadError& error) {
            return error.what();
        }
        return "no error";
    }
    engine::ComponentRegistry registry;
    serial_test::TempAssets assets;
};

TEST_F(LevelFile, TheAuthoringStepsRunWhileTheFileLoads) {
    auto roots = Load({});
    // Roots keep the order of the file: Game, Track, Leader, Authoring. This test creates no
    // runtime and runs no frame, so what it checks happened during the load.
    engine::GameObject& leader = *roots[2];
    engine::GameObject& flock = *leader.Find("Flock");
    // The starting member is of the chosen type.
    ASSERT_EQ(flock.ChildCount(), 1u);
    // _animalType counts from 1, so 2 picks the second template, Pig; the flock has no children in
    // the file.
    EXPECT_EQ(flock.Child(0).Name(), "Pig");
    // Only the chosen camera is active, and the crowd aims with it.
    EXPECT_FALSE(leader.Find("Cam1")->ActiveSelf());
    EXPECT_TRUE(leader.Find("Cam2")->ActiveSelf());
    auto* controller = leader.GetComponent<gameplay::PlayerSplineController>();
    EXPECT_EQ(controller->vCamera.Get(),
              leader.Find("Cam2")->GetComponent<engine::VirtualCamera>());
}

TEST_F(LevelFile, ALoadedLevelPlays) {
    engine::LogCapture log;
    engine::Runtime runtime(testing_support::Options());
    // The runtime brings its own registry, so the gameplay components are registered there too;
    // the fixture's registry is not used to build this scene.
    CrowdScene::RegisterAll(runtime.Components());
    runtime.Scenes().AddToBuild(
        "Level", engine::MakeSceneFileBuilder(Write({}), runtime.Components(), assets.Templates()));
    ASSERT_TRUE(runtime.Boot("Level"));
    runtime.Step(kFrame);
    auto* controller = runtime.GetWorld().FindObjectOfType<gameplay::PlayerSplineController>();
    ASSERT_TRUE(controller->IsSetUp());
    // immediateStart is set in the file, and one frame after the boot the crowd has been started
    // exactly once.
    EXPECT_EQ(controller->StartCount(), 1);
    EXPECT_EQ(controller->FrontMember()->GetGameObject().Name(), "Pig");
    // The pointer stays down for the 60 frames that follow, one second of play, since no release
    // is sent.
    runtime.GetInput().PointerDown({540.0f, 960.0f});
    for (int i = 0; i < 60; ++i) runtime.Step(kFrame);
    EXPECT_GT(controller->FrontMember()->GetTransform().Position().z, 21.0f);
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

struct LevelErrorCase {
    const char* name;
    Edit edit;
    const char* message;
};
void PrintTo(const LevelErrorCase& c, std::ostream* os) { *os << c.name; }

class LevelFileError : public LevelFile, public testing::WithParamInterface<LevelErrorCase> {};

// Compares the whole text, so a change in a message, a path or the order of objects in kLevel
// shows up here.
TEST_P(LevelFileError, NamesTheFileAndThePlace) {
    EXPECT_EQ(Error(GetParam().edit), GetParam().message);
}

// Index 2 is Leader, the third root in kLevel, and component 3 its PlayerSplineController. Moving
// either changes the expected paths.
const char* const kController = "scenes/Level.json: /objects/2/components/3/";

// Paths count from 0, so /objects/3/components/1 is the PlayerSkinSelector in Authoring. A leader
// without a spline is reported at the controller that refers to it, not at the SplineFollower.
// WrongType and DanglingReference carry no component name. An error inside a template names the
// template file first and then where it was used: /objects/2/children/0/children/0 is the first
// member in Flock.
INSTANTIATE_TEST_SUITE_P(
    Problems, LevelFileError,
    testing::Values(
        LevelErrorCase{"AidWithoutParent",
                       {.parent = "null"},
                       "scenes/Level.json: /objects/3/components/1/_parentTransform: "
                       "PlayerSkinSelector: the starting member needs a parent object here"},
        LevelErrorCase{"NoGenerator",
                       {.generator = "null"},
                       "scenes/Level.json: /objects/2/components/3/spotGenerator: "
                       "PlayerSplineController: the crowd needs a CrowdSpotGenerator here"},
        LevelErrorCase{"LeaderWithoutSpline",
                       {.spline = "null"},
                       "scenes/Level.json: /objects/2/components/3/splineController: "
                       "PlayerSplineController: the leader's SplineFollower has no spline"},
        LevelErrorCase{
            "NoRunSpeed",
            {.controller = R"(, "moveSpeed": 0)"},
            "scenes/Level.json: /objects/2/components/3/moveSpeed: PlayerSplineController: "
            "the run speed must be above 0 (is 0)"},
        LevelErrorCase{"EmptyBatches",
                       {.controller = R"(, "numberOfSlots": 0)"},
                       "scenes/Level.json: /objects/2/components/3/numberOfSlots: "
                       "PlayerSplineController: a batch needs at least 1 slot (is 0)"},
        LevelErrorCase{
            "WrongType",
            {.controller = R"(, "moveSpeed": "fast")"},
            "scenes/Level.json: /objects/2/components/3/moveSpeed: expected a number, got "
            "\"fast\""},
        LevelErrorCase{
            "DanglingReference",
            {.generator = R"("nowhere")"},
            "scenes/Level.json: /objects/2/components/3/spotGenerator: no object has the id "
            "\"nowhere\""},
        LevelErrorCase{
            "AMemberWithoutItsModel",
            {.members = R"({"template": "Bare"})"},
            "templates/Bare.json: /components/1/modelTransform: SplineCharacter: a crowd "
            "member needs its visible model (a child object) (in the instance of template "
            "\"Bare\" at scenes/Level.json: /objects/2/children/0/children/0)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFile, ACrowdWithoutMembersDoesNotLoad) {
    // No aid making the starting member, and the only member placed in the file inactive.
    std::string text = LevelText({.members = R"({"template": "Cow", "active": false})"});
    // Has to match kLevel character for character, including line breaks and indentation, with the
    // parent already replaced by "flock". If it did not, find would return npos and erase would
    // throw std::out_of_range.
    const std::string aid = R"(,
      {"type": "PlayerSkinSelector", "_animalTemplates": ["Cow", "Pig"], "_animalType": 2,
       "_parentTransform": "flock"})";
    text.erase(text.find(aid), aid.size());
    try {
        engine::LoadSceneFile(assets.Write("scenes/Level.json", text), registry,
                              assets.Templates());
        // Without this a load that succeeds would pass the test, as the check stands in the catch
        // block.
        FAIL() << "the level loaded";
    } catch (const engine::SceneLoadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string(kController) +
                      "flockContainer: PlayerSplineController: the crowd has no members: no "
                      "active SplineCharacter at or under 'Flock'");
    }
}

}  // namespace
}  // namespace gameplay_test
