// Scene files: hierarchy, tags, active flags, transforms, components and their fields,
// references, template instances, and the build-list builder.
#include "platform/serial/scene_loader.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/runtime/runtime.h"
#include "test_components.h"

using engine::GameObject;
using serial_test::Fixtures;
using serial_test::Mode;
using serial_test::Mover;
using serial_test::Spawner;
using serial_test::Steps;

namespace {

// Loads scene files from the fixtures folder and reads the resulting objects back, mostly from the
// one scene hierarchy.json. The fixture registers the test components and empties the step list
// before each test, and Load then returns the root objects without a world around them. The tests
// compare names, transforms, field values and, for references, the addresses of the objects in
// that tree. The last test hands the same file to a runtime, where the components do wake and
// leave their steps in the list.
class SceneLoaderTest : public testing::Test {
protected:
    // GoogleTest calls this before each test. Steps is a static list, so without the clear a test
    // would also see what earlier tests had logged.
    void SetUp() override {
        serial_test::RegisterTestComponents(registry);
        Steps().clear();
    }
    // The returned vector owns the roots and through them the tree. A test must keep it for as
    // long as it uses references or component pointers taken from it.
    std::vector<std::unique_ptr<GameObject>> Load(const char* scene) {
        return engine::LoadSceneFile(Fixtures() / "scenes" / scene, registry,
                                     Fixtures() / "templates");
    }
    // Built anew for each test, and it outlives the test body, so a runtime created there can hold
    // a builder that uses it.
    engine::ComponentRegistry registry;
};

// Allows a difference below 0.0001 on each axis: 90.00005 counts as 90, 90.001 does not. It is
// used for angles, which may pick up rounding when a rotation is converted; positions and scales
// are compared exactly.
bool NearlyEqual(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

}  // namespace

TEST_F(SceneLoaderTest, BuildsTheHierarchyWithTagsFlagsAndTransformsOutsideTheWorld) {
    auto roots = Load("hierarchy.json");
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(roots.size(), 5u);
    GameObject& player = *roots[0];
    EXPECT_EQ(player.Name(), "Player");
    EXPECT_EQ(player.Tag(), "Player");
    EXPECT_TRUE(player.ActiveSelf());
    EXPECT_FALSE(player.IsInWorld());
    EXPECT_EQ(player.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(NearlyEqual(player.GetTransform().LocalEulerAngles(), glm::vec3(0, 90, 0)));
    EXPECT_EQ(player.GetTransform().LocalScale(), glm::vec3(2));
    EXPECT_EQ(roots[1]->Tag(), "Untagged");

    ASSERT_EQ(player.ChildCount(), 1u);
    GameObject& model = player.Child(0);
    EXPECT_EQ(model.Name(), "Model");
    // The link has to hold in both directions: the child is found through its parent and points
    // back to that same object.
    EXPECT_EQ(model.Parent(), &player);
    EXPECT_FALSE(model.ActiveSelf());
    EXPECT_TRUE(NearlyEqual(model.GetTransform().LocalEulerAngles(), glm::vec3(0, 0, 90)));

    Mover* mover = player.GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 4.5f);
    EXPECT_EQ(mover->mode, Mode::Hard);
    EXPECT_EQ(mover->direction, glm::vec3(1, 0, 0));
    // The value comes from Mover::kExecutionOrder; Mover::Describe does not name it among the
    // fields a scene can set.
    EXPECT_EQ(mover->ExecutionOrder(), -100);
    EXPECT_TRUE(mover->Enabled());
    // Mover logs a step in Awake and OnEnable, so an empty list shows that loading alone called
    // neither, although the player and its Mover are enabled.
    EXPECT_TRUE(Steps().empty()) << "detached objects run no steps";
}

// References are checked by address, not by name, so a second object with equal values would not
// pass.
TEST_F(SceneLoaderTest, ResolvesReferencesToObjectsAndComponentsAnywhereInTheFile) {
    auto roots = Load("hierarchy.json");
    GameObject& player = *roots[0];
    GameObject& model = player.Child(0);
    Spawner* s = roots[1]->GetComponent<Spawner>();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->Enabled());
    EXPECT_TRUE(s->armed);
    EXPECT_EQ(s->count, 3);
    EXPECT_FLOAT_EQ(s->rate, 0.25f);
    EXPECT_EQ(s->label, "wave");
    EXPECT_EQ(s->size, glm::vec2(4, 5));
    EXPECT_EQ(s->mode, Mode::NextScene);
    // The target is a child of another root, so a reference is not limited to the tree of the
    // object that holds it.
    EXPECT_EQ(s->target.Get(), &model);
    // A reference to a component yields the Mover on the named object, not the object itself.
    EXPECT_EQ(s->mover.Get(), player.GetComponent<Mover>());
    ASSERT_EQ(s->route.size(), 2u);
    EXPECT_EQ(s->route[0].label, "first");
    EXPECT_EQ(s->route[0].target.Get(), &player);
    EXPECT_EQ(s->route[0].mover.Get(), player.GetComponent<Mover>());
    EXPECT_FLOAT_EQ(s->route[0].wait, 0.5f);
    EXPECT_FALSE(s->route[1].target);
    EXPECT_EQ(s->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(s->extras.size(), 3u);
    EXPECT_EQ(s->extras[0].Get(), &player);
    // An empty entry keeps its place in the list; if it were dropped, the third reference would
    // move to index 1.
    EXPECT_FALSE(s->extras[1]);
    // The object refers to itself here, which requires that its own id can be found while its
    // fields are being filled.
    EXPECT_EQ(s->extras[2].Get(), roots[1].get());
    EXPECT_EQ(s->settings.a, 7);
    EXPECT_EQ(s->settings.b, (std::vector<float>{0.5f, 1.5f}));
    ASSERT_EQ(s->onFire.calls.size(), 2u);
    EXPECT_EQ(s->onFire.calls[0].target.Get(), &model);
    EXPECT_TRUE(s->onFire.calls[0].boolArgument);
    // The action is kept as text made of component name and action name, and is matched to a
    // component when the event is invoked.
    EXPECT_EQ(s->onFire.calls[1].action, "Mover.Restart");
}

TEST_F(SceneLoaderTest, TemplateInstancesAreSeparateCopiesWithTheirOwnIds) {
    auto roots = Load("hierarchy.json");
    GameObject& first = *roots[2];
    GameObject& second = *roots[3];
    // The first instance gives its own name, while the second keeps the one from the template.
    EXPECT_EQ(first.Name(), "CrateA");
    // The tag must come from the template, since "tag" is not among the keys an instance may have.
    EXPECT_EQ(first.Tag(), "Crate");
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_EQ(first.GetTransform().LocalPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(second.Name(), "Crate");
    EXPECT_FALSE(second.ActiveSelf());

    // Both copies have to pass the same checks. If they shared one table of ids, the second
    // crate's target could point at the first crate's lid and the address comparison would fail.
    for (GameObject* crate : {&first, &second}) {
        Spawner* s = crate->GetComponent<Spawner>();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(crate->ChildCount(), 1u);
        GameObject& lid = crate->Child(0);
        EXPECT_EQ(s->label, "crate");
        EXPECT_EQ(s->target.Get(), &lid) << "inner references stay inside their instance";
        EXPECT_EQ(s->mover.Get(), lid.GetComponent<Mover>());
        ASSERT_EQ(s->extras.size(), 1u);
        // The template's root is also reachable by an id within the template, and each copy must
        // point to its own root.
        EXPECT_EQ(s->extras[0].Get(), crate);
        EXPECT_FLOAT_EQ(lid.GetComponent<Mover>()->speed, 2.0f);
    }
    // The scene refers to an instance by the id given at the instance.
    EXPECT_EQ(roots[4]->GetComponent<Spawner>()->target.Get(), &first);
}

// A template can be built without a scene around it; the result is a single root with its inner
// references already resolved.
TEST_F(SceneLoaderTest, TemplatesBuildOnTheirOwn) {
    auto crate = engine::LoadTemplateFile("Crate", registry, Fixtures() / "templates");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Name(), "Crate");
    EXPECT_EQ(crate->GetComponent<Spawner>()->target.Get(), &crate->Child(0));
    EXPECT_THROW(engine::LoadTemplateFile("Ghost", registry, Fixtures() / "templates"),
                 engine::SceneLoadError);
    // This name leads to a scene file that does exist, so it has to be refused for leaving the
    // templates folder, not for being absent.
    EXPECT_THROW(
        engine::LoadTemplateFile("../scenes/hierarchy", registry, Fixtures() / "templates"),
        engine::SceneLoadError);
}

TEST_F(SceneLoaderTest, TheBuildListBuilderLoadsIntoTheWorldAndRunsTheSteps) {
    engine::Runtime rt(testing_support::Options());
    // The builder is given the fixture's registry instead of the runtime's own, so the runtime
    // needs no component registration here.
    rt.Scenes().AddToBuild("Hierarchy",
                           engine::MakeSceneFileBuilder(Fixtures() / "scenes" / "hierarchy.json",
                                                        registry, Fixtures() / "templates"));
    ASSERT_TRUE(rt.Boot("Hierarchy"));
    EXPECT_EQ(rt.GetWorld().Roots().size(), 5u);
    // Movers on active objects wake; the inactive second crate's lid does not.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Awake Player", "OnEnable Player", "Awake Lid",
                                                 "OnEnable Lid"}));
    EXPECT_NE(rt.GetWorld().FindWithTag("Player"), nullptr);
}
