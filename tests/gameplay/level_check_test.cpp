// The level content checks on scene files built with the shipped animal templates and a finish
// and a collector as the shipped ones: a track whose middle splines are shorter than the crowd can
// trail its leader, a leader that starts too close to the start of its track for its starting
// members, a first spline without length, a track that ends before the finish or the collector, a
// formation wider than the collector or with members on one place are reported with their place; a
// sound level, or a short last spline, is not.
#include "gameplay/level_check.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <filesystem>
#include <string>

#include "crowd_fixture.h"
#include "platform/serial/scene_loader.h"
#include "support/temp_assets.h"

namespace gameplay_test {
namespace {

// Turns a row of settings into the JSON of a whole level, loads it, runs CheckLevel on the loaded
// objects and compares the problems with what the row expects. LevelFile lays the splines end to
// end along +z and measures the finish and the collector back from the end of the track. The
// fixture fills the component registry before the loader needs it. A row expects either no problem
// or exactly one, with a given place and a piece of its text. The last test edits the generated
// text to put in a member that no row can describe.
struct TrackCase {
    const char* name;
    std::vector<float> splines;  // lengths, straight along +z
    float leaderStart;
    int startingMembers;
    int pickupAnimals;
    std::string problem;            // a text the one problem holds; empty: none
    // Written without a leading comma; LevelFile adds it when the text is not empty.
    std::string generator = "";     // more settings of the CrowdSpotGenerator (JSON members)
    // Replaces the points only: splines[0] still sets where the second spline begins, so the rest
    // of the track stays in place.
    std::string firstSpline = "";   // the first spline's points (JSON), instead of a line
    float finishFromEnd = 8.0f;     // the finish stands this far before the end of the track
    float collectorFromEnd = 3.0f;  // and the collector this far (negative: past the end)
    std::string place = "Crowd: PlayerSplineController";  // where the problem is
};
// gtest prints a case with this in its output. The names hold spaces, which gtest does not allow
// in test names, so the cases run under their index.
void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

// Builds the text piece by piece. A piece that follows another one brings its own leading comma,
// so leaving out the pickup or having no members still gives valid JSON.
std::string LevelFile(const TrackCase& c) {
    std::string splines;
    float z = 0.0f;
    for (std::size_t i = 0; i < c.splines.size(); ++i) {
        std::string id = fmt::format("s{}", i + 1);
        // Ids count from 1 while i counts from 0, so spline i links to s(i + 2): the first of
        // three names s2, and the last has no link, which ends the track.
        std::string next =
            i + 1 < c.splines.size() ? R"(, "nextSpline": "s)" + std::to_string(i + 2) + "\"" : "";
        std::string points = i == 0 && !c.firstSpline.empty()
                                 ? c.firstSpline
                                 : fmt::format("[[0, 0, {}], [0, 0, {}]]", z, z + c.splines[i]);
        splines += std::string(i ? "," : "") + R"({"id": ")" + id + R"(", "name": "Spline)" +
                   std::to_string(i + 1) + R"(", "components": [{"type": "Spline", "points": )" +
                   points + next + "}]}";
        // After the loop z is the end of the track: three splines of 40 give 120, so by default
        // the finish stands at 112 and the collector at 117.
        z += c.splines[i];
    }
    // As the shipped finish and collector stand.
    std::string ends = R"(, {"name": "Finish", "tag": "Finish", "position": [0, 0, )" +
                       std::to_string(z - c.finishFromEnd) + R"(], "components": [
         {"type": "BoxCollider", "isTrigger": true, "center": [0, 2, 0], "size": [12, 4, 1]}]},
      {"name": "Collector", "position": [0, 0, )" +
                       std::to_string(z - c.collectorFromEnd) + R"(], "components": [
         {"type": "BoxCollider", "isTrigger": true, "center": [0, 1.5, 0], "size": [16, 3, 2],
          "layer": 3, "layerMask": 2},
         {"type": "AnimalCollector"}]})";
    std::string members;
    for (int i = 0; i < c.startingMembers; ++i)
        members += i ? R"(,{"template": "Chick"})" : R"({"template": "Chick"})";
    // The pickup stands at z = 30, within the first spline of the cases that use it, and names
    // itself as its trigger collider.
    std::string pickup =
        c.pickupAnimals > 0
            ? R"(, {"id": "pickup", "name": "Pickup", "position": [0, 0, 30], "components": [
                 {"type": "BoxCollider", "isTrigger": true},
                 {"type": "AdditionalCharacter", "_animalTemplates": ["Chick", "Pig", "Cow"],
                  "triggerCollider": "pickup", "animalCount": )" +
                  std::to_string(c.pickupAnimals) + "}]}"
            : "";
    // References go by id. The controller names its own object for the collider, the follower and
    // the generator because all three sit beside it, and the flock is a child. The follower begins
    // on s1, so leaderStart is a distance along the first spline.
    return R"({"objects": [{"name": "Track", "children": [)" + splines + R"(]},
      {"id": "crowd", "name": "Crowd", "tag": "Player", "components": [
         {"type": "SplineFollower", "spline": "s1", "position": )" +
           std::to_string(c.leaderStart) + R"(},
         {"type": "SphereCollider", "isTrigger": true},
         {"type": "CrowdSpotGenerator")" +
           (c.generator.empty() ? "" : ", " + c.generator) + R"(},
         {"type": "PlayerSplineController", "moveSpeed": 6, "playerCollider": "crowd",
          "flockContainer": "flock", "splineController": "crowd", "spotGenerator": "crowd"}],
       "children": [{"id": "flock", "name": "Flock", "children": [)" +
           members + "]}]}" + pickup + ends + "]}";
}

class LevelCheckCase : public testing::TestWithParam<TrackCase> {
protected:
    // The loader finds the component for a type name in the JSON through this registry, so it must
    // be filled before a level is loaded.
    void SetUp() override { CrowdScene::RegisterAll(registry); }
    engine::ComponentRegistry registry;
    serial_test::TempAssets assets;
};

TEST_P(LevelCheckCase, ReportsWhatTheCrowdCannotPlayOn) {
    const TrackCase& c = GetParam();
    // Only the scene is temporary. The templates come from the source tree, so a change to an
    // animal template can move the limits these cases probe.
    auto roots = engine::LoadSceneFile(
        assets.Write("scenes/Level.json", LevelFile(c)), registry,
        std::filesystem::path(CROWDRUNNER_SOURCE_DIR) / "assets" / "templates");
    std::vector<gameplay::LevelProblem> problems = gameplay::CheckLevel(roots);
    if (c.problem.empty()) {
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(problems.empty()) << gameplay::Describe(problems.front());
        return;
    }
    // Stops the test before problems[0] is read from an empty list, and holds each faulty level to
    // a single report.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].place, c.place);
    EXPECT_NE(problems[0].message.find(c.problem), std::string::npos) << problems[0].message;
}

// Several cases sit in pairs around a limit. A middle spline of 32 units is enough for 5 members
// but not with 30 more to pick up. At queueLength 1 the crowd forms one row: 17 members reach 8 to
// each side, half the width of the collector's box, while 19 reach 9 and are reported. A finish at
// 122 has its near face at 121.5, out of reach from the end at 120; at 120.9 the face is at 120.4,
// which the trigger sphere still meets. A collector at 125 begins at 124, one at 120.9 begins at
// 119.9.
INSTANTIATE_TEST_SUITE_P(
    Tracks, LevelCheckCase,
    testing::Values(
        TrackCase{"sound", {40, 40, 40}, 12, 5, 10, ""},
        TrackCase{"short last spline", {40, 40, 3}, 12, 5, 0, ""},
        TrackCase{"short middle spline", {40, 12, 40}, 12, 5, 0, "spline 'Spline2' is 12.0 units"},
        TrackCase{"pickups deepen the crowd", {40, 32, 40}, 12, 5, 30, "'Spline2'"},
        TrackCase{"the same crowd without them", {40, 32, 40}, 12, 5, 0, ""},
        TrackCase{"leader too close to the start",
                  {40, 40, 40},
                  2,
                  8,
                  0,
                  "the leader starts 2.00 units into spline 'Spline1'"},
        TrackCase{"room for the formation", {40, 40, 40}, 7.5, 8, 0, ""},
        // The follower starts clamped onto its spline: a place beyond a short first spline is
        // its end, where the back members have no room.
        TrackCase{"start beyond a short first spline",
                  {3, 40, 40},
                  12,
                  5,
                  0,
                  "the leader starts 3.00 units into spline 'Spline1'"},
        TrackCase{.name = "first spline without points",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 0,
                  .problem = "the leader's spline 'Spline1' has no length",
                  .firstSpline = "[]"},
        TrackCase{.name = "first spline of one point",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 0,
                  .problem = "the leader's spline 'Spline1' has no length",
                  .firstSpline = "[[0, 0, 0]]"},
        TrackCase{.name = "first spline of one place",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 0,
                  .problem = "the leader's spline 'Spline1' has no length",
                  .firstSpline = "[[0, 0, 0], [0, 0, 0], [0, 0, 0]]"},
        TrackCase{.name = "track ends before the finish",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 0,
                  .problem = "the track ends 40.0 units into spline 'Spline3' before the crowd "
                             "meets the finish 'Finish' at (0, 0, 122)",
                  .finishFromEnd = -2},
        TrackCase{.name = "finish just within reach of the trigger sphere",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 0,
                  .problem = "",
                  .finishFromEnd = -0.9f,
                  .collectorFromEnd = -0.9f},
        TrackCase{.name = "track ends before the collector",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 0,
                  .problem = "the track ends 40.0 units into spline 'Spline3' before the "
                             "crowd's members meet the trigger of the collector 'Collector' at "
                             "(0, 0, 125)",
                  .collectorFromEnd = -5},
        TrackCase{.name = "formation wider than the collector",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 14,
                  .problem = "members running 9 units to the left",
                  .generator = R"("queueLength": 1)",
                  .place = "Crowd: CrowdSpotGenerator"},
        TrackCase{.name = "as wide as the collector takes",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 12,
                  .problem = "",
                  .generator = R"("queueLength": 1)"},
        TrackCase{.name = "rows and columns without spacing",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 0,
                  .problem = "member 2 of the crowd would take the place of member 1 (0 behind "
                             "the leader, 0 to the side)",
                  .generator = R"("forwardOffset": 0, "rightOffset": 0)",
                  .place = "Crowd: CrowdSpotGenerator"},
        TrackCase{.name = "columns without spacing",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 5,
                  .problem = "member 8 of the crowd would take the place of member 7 (0.75 "
                             "behind the leader, 0 to the side)",
                  .generator = R"("rightOffset": 0)",
                  .place = "Crowd: CrowdSpotGenerator"},
        TrackCase{.name = "one row across the track",
                  .splines = {40, 40, 40},
                  .leaderStart = 12,
                  .startingMembers = 5,
                  .pickupAnimals = 0,
                  .problem = "",
                  .generator = R"("queueLength": 1, "forwardOffset": 0)"}));

TEST(LevelCheck, AMemberWithoutABodyCouldNeverBeCollected) {
    engine::ComponentRegistry registry;
    CrowdScene::RegisterAll(registry);
    serial_test::TempAssets assets;
    std::string level = LevelFile(TrackCase{"sound", {40, 40, 40}, 12, 5, 0, ""});
    // Must match the text LevelFile writes for a member, character for character; otherwise find
    // returns npos and replace throws std::out_of_range.
    const std::string member = R"({"template": "Chick"})";
    // Only the first of the five members is swapped, so the other four must pass for the count of
    // one problem below to hold. The new member has a follower and a character component but no
    // collider of its own or on its model.
    level.replace(level.find(member), member.size(),
                  R"({"name": "Ghost", "components": [
                       {"type": "SplineFollower"},
                       {"type": "SplineCharacter", "splineController": "ghost",
                        "modelTransform": "ghostModel"}],
                      "id": "ghost", "children": [{"id": "ghostModel", "name": "Model"}]})");
    auto roots = engine::LoadSceneFile(
        assets.Write("scenes/Level.json", level), registry,
        std::filesystem::path(CROWDRUNNER_SOURCE_DIR) / "assets" / "templates");
    std::vector<gameplay::LevelProblem> problems = gameplay::CheckLevel(roots);
    ASSERT_EQ(problems.size(), 1u);
    // The place is the path from the root object down to the member, followed by the component's
    // type.
    EXPECT_EQ(problems[0].place, "Crowd/Flock/Ghost: SplineCharacter");
    EXPECT_NE(problems[0].message.find("no collider tagged Animal"), std::string::npos);
}

}  // namespace
}  // namespace gameplay_test
