// The run summary's crowd counters, read from a scene where members joined, were lost and were
// collected.
#include "gameplay/crowd_stats.h"

#include <gtest/gtest.h>

#include "crowd_fixture.h"

namespace gameplay_test {
namespace {

// Each counter gets a different event, and the crowd is what remains: 4 at the start + 2 picked -
// 1 lost - 2 collected = 3. No pointer is pressed, so the collector is called directly instead of
// being reached by running.
TEST(CrowdStats, CountsTheStartJoinsLossesAndCollections) {
    CrowdScene scene({.members = 4, .bodies = true, .finishZ = 100.0f, .collector = true});
    scene.Boot();
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& o =
            scene.World().Adopt(MakeMember("New" + std::to_string(i), glm::vec3(0.0f), true));
        scene.Controller().AddCharacter(*o.GetComponent<gameplay::SplineCharacter>());
    }
    scene.Member(3).Remove();
    // Member 1 enters the collector twice and must be counted once, so three calls give two
    // collected.
    for (int i : {0, 1, 1}) {
        engine::GameObject& body = *scene.Member(i).GetGameObject().Find("Body");
        scene.Collector().OnTriggerEnter(*body.GetComponent<engine::Collider>());
    }
    scene.Frames(2);
    const gameplay::CrowdStats stats = gameplay::CollectCrowdStats(scene.World());
    EXPECT_EQ(stats.start, 4);
    EXPECT_EQ(stats.picked, 2);
    EXPECT_EQ(stats.lost, 1);
    EXPECT_EQ(stats.collected, 2);
    EXPECT_EQ(stats.crowd, 3);
}

// With neither a controller nor a collector to read from, the counters have to stay at zero.
TEST(CrowdStats, AWorldWithoutACrowdCountsNothing) {
    engine::Runtime rt(testing_support::Options());
    rt.GetWorld().CreateObject("Empty");
    const gameplay::CrowdStats stats = gameplay::CollectCrowdStats(rt.GetWorld());
    EXPECT_EQ(stats.start + stats.crowd + stats.picked + stats.lost + stats.collected, 0);
}

}  // namespace
}  // namespace gameplay_test
