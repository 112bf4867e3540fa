// The level content checks on scene files built with the shipped animal templates: a track
// whose middle splines are shorter than the crowd can trail its leader, and a leader that starts
// too close to the start of its track for its starting members, are reported with the crowd's
// place; a sound level, or a short last spline, is not.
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

struct TrackCase {
    const char* name;
    std::vector<float> splines;  // lengths, straight along +z
    float leaderStart;
    int startingMembers;
    int pickupAnimals;
    std::string problem;  // a text the one problem holds; empty: none
};
void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

std::string LevelFile(const TrackCase& c) {
    std::string splines;
    float z = 0.0f;
    for (std::size_t i = 0; i < c.splines.size(); ++i) {
        std::string id = fmt::format("s{}", i + 1);
        std::string next =
            i + 1 < c.splines.size() ? R"(, "nextSpline": "s)" + std::to_string(i + 2) + "\"" : "";
        splines += std::string(i ? "," : "") + R"({"id": ")" + id + R"(", "name": "Spline)" +
                   std::to_string(i + 1) +
                   R"(", "components": [{"type": "Spline", "points": [[0, 0, )" +
                   std::to_string(z) + "], [0, 0, " + std::to_string(z + c.splines[i]) + "]]" +
                   next + "}]}";
        z += c.splines[i];
    }
    std::string members;
    for (int i = 0; i < c.startingMembers; ++i)
        members += i ? R"(,{"template": "Chick"})" : R"({"template": "Chick"})";
    std::string pickup =
        c.pickupAnimals > 0
            ? R"(, {"id": "pickup", "name": "Pickup", "position": [0, 0, 30], "components": [
                 {"type": "BoxCollider", "isTrigger": true},
                 {"type": "AdditionalCharacter", "_animalTemplates": ["Chick", "Pig", "Cow"],
                  "triggerCollider": "pickup", "animalCount": )" +
                  std::to_string(c.pickupAnimals) + "}]}"
            : "";
    return R"({"objects": [{"name": "Track", "children": [)" + splines + R"(]},
      {"id": "crowd", "name": "Crowd", "tag": "Player", "components": [
         {"type": "SplineFollower", "spline": "s1", "position": )" +
           std::to_string(c.leaderStart) + R"(},
         {"type": "SphereCollider", "isTrigger": true},
         {"type": "CrowdSpotGenerator"},
         {"type": "PlayerSplineController", "moveSpeed": 6, "playerCollider": "crowd",
          "flockContainer": "flock", "splineController": "crowd", "spotGenerator": "crowd"}],
       "children": [{"id": "flock", "name": "Flock", "children": [)" +
           members + "]}]}" + pickup + "]}";
}

class LevelCheckCase : public testing::TestWithParam<TrackCase> {
protected:
    void SetUp() override { CrowdScene::RegisterAll(registry); }
    engine::ComponentRegistry registry;
    serial_test::TempAssets assets;
};

TEST_P(LevelCheckCase, ReportsWhatTheCrowdCannotPlayOn) {
    const TrackCase& c = GetParam();
    auto roots = engine::LoadSceneFile(
        assets.Write("scenes/Level.json", LevelFile(c)), registry,
        std::filesystem::path(CROWDRUNNER_SOURCE_DIR) / "assets" / "templates");
    std::vector<gameplay::LevelProblem> problems = gameplay::CheckLevel(roots);
    if (c.problem.empty()) {
        EXPECT_TRUE(problems.empty()) << gameplay::Describe(problems.front());
        return;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].place, "Crowd: PlayerSplineController");
    EXPECT_NE(problems[0].message.find(c.problem), std::string::npos) << problems[0].message;
}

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
        TrackCase{"room for the formation", {40, 40, 40}, 7.5, 8, 0, ""}));

}  // namespace
}  // namespace gameplay_test
