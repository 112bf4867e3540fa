// Pickups: their animals' layout while the scene file loads, waiting before the first frame,
// joining the crowd one after another on the leader's contact, and spending the pickup.
#include "gameplay/additional_character.h"

#include <gtest/gtest.h>

#include <vector>

#include "crowd_fixture.h"
#include "platform/serial/scene_loader.h"
#include "support/temp_assets.h"

namespace gameplay_test {
namespace {

using gameplay::AdditionalCharacter;
using gameplay::SplineCharacter;

// Tests pickups in two ways. The layout tests write a scene file, load it without running a frame
// and look at the children that AdditionalCharacter made during the load, or at the error it
// raised. The play tests build a CrowdScene from PickupLevel, whose animals are placed in code,
// then let the leader run into the pickup or call OnTriggerEnter themselves. Templates have to be
// written before a scene that names them is loaded, and a CrowdScene has to be booted before its
// pickup is looked up.
constexpr const char* kMemberTemplate = R"({"id": "self", "name": "%s", "components": [
    {"type": "SplineFollower", "enabled": false},
    {"type": "SplineCharacter", "splineController": "self", "modelTransform": "model"}],
  "children": [{"id": "model", "name": "Model",
                "components": [{"type": "Animator", "motion": "Run"}]}]})";

std::string MemberTemplate(const std::string& name) {
    std::string text = kMemberTemplate;
    text.replace(text.find("%s"), 2, name);
    return text;
}

class PickupLayout : public testing::Test {
protected:
    void SetUp() override {
        CrowdScene::RegisterAll(registry);
        assets.Write("templates/Cow.json", MemberTemplate("Cow"));
        assets.Write("templates/Pig.json", MemberTemplate("Pig"));
        assets.Write("templates/Rock.json", R"({"name": "Rock"})");
    }
    // Puts pickup after a comma inside the component's braces, so it has to be one or more JSON
    // settings without a trailing comma. children is a complete JSON array.
    std::vector<std::unique_ptr<engine::GameObject>> Load(const std::string& pickup,
                                                          const std::string& children = "[]") {
        return engine::LoadSceneFile(
            assets.Write("scenes/Level.json",
                         R"({"objects": [{"name": "Pickup", "children": )" + children +
                             R"(, "components": [{"type": "AdditionalCharacter", )" + pickup +
                             "}]}]}"),
            registry, assets.Templates());
    }
    // A load that succeeds gives "no error", so a missing error shows up as a text difference.
    // Exceptions of other types are not caught here.
    std::string Error(const std::string& pickup) {
        try {
            Load(pickup);
        } catch (const engine::SceneLoadError& e) {
            return e.what();
        }
        return "no error";
    }
    engine::ComponentRegistry registry;
    serial_test::TempAssets assets;
};

struct LayoutCase {
    const char* name;
    const char* settings;
    // Expected local positions in child order; the size of the list is also the expected number of
    // animals.
    std::vector<glm::vec3> places;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// PickupLayout already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class PickupLayoutCase : public PickupLayout, public testing::WithParamInterface<LayoutCase> {};

TEST_P(PickupLayoutCase, LaysTheAnimalsOutInRowsUnderThePickup) {
    auto roots = Load(std::string(R"("_animalTemplates": ["Cow", "Pig"], )") + GetParam().settings);
    engine::GameObject& pickup = *roots[0];
    auto& component = *pickup.GetComponent<AdditionalCharacter>();
    ASSERT_EQ(pickup.ChildCount(), GetParam().places.size());
    ASSERT_EQ(component._generatedCharacters.size(), GetParam().places.size());
    for (std::size_t i = 0; i < GetParam().places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pickup.Child(i).GetTransform().LocalPosition(), GetParam().places[i]);
        EXPECT_EQ(component._generatedCharacters[i].Get(),
                  pickup.Child(i).GetComponent<SplineCharacter>());
    }
    EXPECT_TRUE(component._currentTemplate.IsSet());
    for (engine::GameObject* child : pickup.Children())
        EXPECT_EQ(child->Name(), component._currentTemplate.name);
}

// A row is centred on x = 0 and the next one starts behind it at a lower z. Four animals 2 apart
// start at -(4 - 1) * 2 / 2 = -3, and the fifth begins row two at (-3, 0, -2), lined up with the
// left end and not centred. In the third case rowOffset 1.5 spaces the animals along x and
// columnOffset 3 spaces the rows along z, so the seventh stands at (-1.5, 0, -6).
INSTANTIATE_TEST_SUITE_P(
    Settings, PickupLayoutCase,
    testing::Values(LayoutCase{"OneRowOfFive",
                               R"("_animalType": 1)",
                               {{-4, 0, 0}, {-2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {4, 0, 0}}},
                    LayoutCase{"RowsOfFour",
                               R"("_animalType": 2, "rowCount": 4)",
                               {{-3, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {3, 0, 0}, {-3, 0, -2}}},
                    LayoutCase{
                        "RowsOfThreeSpacedOut",
                        R"("_animalType": 1, "animalCount": 7, "rowCount": 3, "rowOffset": 1.5,
                      "columnOffset": 3)",
                        {{-1.5f, 0, 0},
                         {0, 0, 0},
                         {1.5f, 0, 0},
                         {-1.5f, 0, -3},
                         {0, 0, -3},
                         {1.5f, 0, -3},
                         {-1.5f, 0, -6}}},
                    LayoutCase{"NoAnimals", R"("_animalType": 1, "animalCount": 0)", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Type 1 is Cow and _currentTemplate already says Cow, so no layout is done: the one placed child
// stays, though it was not made from that template.
TEST_F(PickupLayout, AFileWhoseAnimalsAreOfTheChosenTypeKeepsThem) {
    auto roots = Load(R"("_animalTemplates": ["Cow", "Pig"], "_animalType": 1,
                         "_currentTemplate": "Cow")",
                      R"([{"name": "Placed"}])");
    ASSERT_EQ(roots[0]->ChildCount(), 1u);
    EXPECT_EQ(roots[0]->Child(0).Name(), "Placed");
}

// Type 2 is Pig while the current template is Cow. Only the child listed in _generatedCharacters
// is removed; Other is not in that list and stays, ahead of the 2 new Pigs.
TEST_F(PickupLayout, AnotherTypeReplacesTheAnimalsItMadeBefore) {
    auto roots = Load(R"("_animalTemplates": ["Cow", "Pig"], "_animalType": 2, "animalCount": 2,
                         "_currentTemplate": "Cow", "_generatedCharacters": ["old"])",
                      R"([{"template": "Cow", "id": "old"}, {"name": "Other"}])");
    std::vector<std::string> names;
    for (engine::GameObject* child : roots[0]->Children()) names.push_back(child->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Other", "Pig", "Pig"}));
}

struct ErrorCase {
    const char* name;
    const char* settings;
    const char* message;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class PickupLayoutError : public PickupLayout, public testing::WithParamInterface<ErrorCase> {};

TEST_P(PickupLayoutError, NamesTheFileAndTheSetting) {
    EXPECT_EQ(Error(GetParam().settings), GetParam().message);
}

// Types count from 1, so with two templates 3 is the first value above the range, while the
// template index in a path counts from 0: Horse, listed second, is reported at /1.
INSTANTIATE_TEST_SUITE_P(
    Problems, PickupLayoutError,
    testing::Values(
        ErrorCase{"TypeOutOfRange", R"("_animalTemplates": ["Cow", "Pig"], "_animalType": 3)",
                  "scenes/Level.json: /objects/0/components/0/_animalType: AdditionalCharacter: "
                  "the type must be between 1 and 2 (the templates listed), is 3"},
        ErrorCase{"UnknownTemplate", R"("_animalTemplates": ["Cow", "Horse"])",
                  "scenes/Level.json: /objects/0/components/0/_animalTemplates/1: "
                  "AdditionalCharacter: no template named \"Horse\""},
        ErrorCase{"NotAMember", R"("_animalTemplates": ["Rock"])",
                  "scenes/Level.json: /objects/0/components/0/_animalTemplates/0: "
                  "AdditionalCharacter: the template \"Rock\" has no SplineCharacter on its root"},
        ErrorCase{"NoRow", R"("_animalTemplates": ["Cow"], "rowCount": 0)",
                  "scenes/Level.json: /objects/0/components/0/rowCount: AdditionalCharacter: a "
                  "row needs at least 1 animal (is 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pickup of `count` animals standing across the track at z.
CrowdSetup PickupLevel(int count, float z) {
    CrowdSetup setup{.members = 2};
    // The lambda runs after this function has returned, so count and z are captured by value.
    setup.extra = [count, z](Roots& roots, engine::GameObject&) {
        auto pickup = std::make_unique<engine::GameObject>("Pickup");
        pickup->GetTransform().SetPosition({0.0f, 0.0f, z});
        auto& box = pickup->AddComponent<engine::BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize({12.0f, 2.0f, 1.0f});
        auto& component = pickup->AddComponent<AdditionalCharacter>();
        component.triggerCollider = &box;
        // Animals stand 2 apart from x = -4, so the one with index 2 is at x = 0. The pickup's own
        // list is not filled here; the tests read it after Boot and expect the children in it.
        for (int i = 0; i < count; ++i)
            pickup->AdoptChild(MakeMember("Animal" + std::to_string(i),
                                          glm::vec3(2.0f * static_cast<float>(i) - 4.0f, 0, 0),
                                          false));
        roots.push_back(std::move(pickup));
    };
    return setup;
}

// Dereferences both lookups, so the scene must be booted and hold an object named Pickup with this
// component.
AdditionalCharacter& PickupOf(CrowdScene& scene) {
    return *scene.World().Find("Pickup")->GetComponent<AdditionalCharacter>();
}

TEST(Pickup, AnimalsWaitDisabledWhereTheLevelPlacedThem) {
    CrowdScene scene(PickupLevel(3, 30.0f));
    scene.Boot();
    scene.Frames(30);
    AdditionalCharacter& pickup = PickupOf(scene);
    ASSERT_EQ(pickup._generatedCharacters.size(), 3u);
    for (const auto& animal : pickup._generatedCharacters) {
        EXPECT_FALSE(animal->Enabled());
        EXPECT_FALSE(animal->splineController->Enabled());
    }
    EXPECT_EQ(pickup._generatedCharacters[2]->GetTransform().Position(), glm::vec3(0, 0, 30));
    EXPECT_TRUE(scene.Logs().Messages(engine::LogLevel::Error).empty());
}

TEST(Pickup, TheLeadersContactBringsTheAnimalsInOneEveryAddDelay) {
    CrowdScene scene(PickupLevel(5, 30.0f));
    scene.Boot();
    // The press sets the crowd running, which carries the leader to the pickup at z = 30.
    scene.In().PointerDown({540.0f, 960.0f});
    std::vector<long> joinFrames;
    std::size_t members = scene.Controller().MemberCount();
    // Stops after 600 frames at the latest, so a pickup that adds nothing fails the count below
    // instead of looping forever.
    for (int i = 0; i < 600 && joinFrames.size() < 5; ++i) {
        scene.Frame();
        // Records the frame once per new member, so two animals joining in one frame give equal
        // entries and fail the spacing check.
        for (std::size_t n = scene.Controller().MemberCount(); members < n; ++members)
            joinFrames.push_back(scene.Rt().Time().FrameCount());
    }
    ASSERT_EQ(joinFrames.size(), 5u);
    // 0, 0.05, 0.1, 0.15 and 0.2 s after the contact: three frames apart.
    for (std::size_t i = 1; i < joinFrames.size(); ++i)
        EXPECT_EQ(joinFrames[i] - joinFrames[0], static_cast<long>(3 * i)) << i;
    EXPECT_FALSE(PickupOf(scene).triggerCollider->Enabled());
    EXPECT_TRUE(PickupOf(scene).IsSpent());
    EXPECT_EQ(scene.Controller().PickedCount(), 5);
    for (const auto& animal : PickupOf(scene)._generatedCharacters) {
        EXPECT_TRUE(animal->Enabled());
        EXPECT_FLOAT_EQ(animal->targetSpeed, 3.0f);  // the crowd was running
    }
}

TEST(Pickup, ASpentPickupOrOneWithoutAnimalsAddsNothing) {
    CrowdScene scene(PickupLevel(0, 30.0f));
    scene.Boot();
    AdditionalCharacter& pickup = PickupOf(scene);
    engine::Collider& leader = *scene.Controller().playerCollider;
    // Called directly, without waiting for a physical contact; the second call below then meets a
    // pickup whose collider is already disabled.
    pickup.OnTriggerEnter(leader);
    EXPECT_FALSE(pickup.triggerCollider->Enabled());
    pickup.OnTriggerEnter(leader);
    scene.Frames(10);
    EXPECT_EQ(scene.Controller().MemberCount(), 2u);
    EXPECT_EQ(scene.Controller().PickedCount(), 0);
}

TEST(Pickup, AnimalsGoneBeforeTheContactAreSkipped) {
    CrowdScene scene(PickupLevel(4, 30.0f));
    scene.Boot();
    AdditionalCharacter& pickup = PickupOf(scene);
    engine::Destroy(pickup._generatedCharacters[1]->GetGameObject());
    pickup._generatedCharacters[2]->Remove();  // hit by a car while waiting: on its way out
    scene.Frame();
    pickup.OnTriggerEnter(*scene.Controller().playerCollider);
    // Four animals would need 0.15 s at 0.05 s apart, so half a second covers every join. The 2
    // starting members and the 2 animals left make 4.
    scene.Seconds(0.5);
    EXPECT_EQ(scene.Controller().MemberCount(), 4u);
    EXPECT_EQ(scene.Controller().PickedCount(), 2);
    EXPECT_TRUE(scene.Logs().Messages(engine::LogLevel::Error).empty());
}

TEST(Pickup, APlayerTaggedObjectWithoutACrowdIsAnErrorOfTheScene) {
    CrowdScene scene(PickupLevel(2, 30.0f));
    scene.Boot();
    engine::GameObject& impostor = scene.World().CreateObject("Impostor");
    impostor.SetTag("Player");
    auto& sphere = impostor.AddComponent<engine::SphereCollider>();
    // The object carries the Player tag but no crowd: the contact is logged as an error and leaves
    // the pickup unspent.
    PickupOf(scene).OnTriggerEnter(sphere);
    EXPECT_TRUE(scene.Logs().Contains(engine::LogLevel::Error, "has no PlayerSplineController"));
    EXPECT_FALSE(PickupOf(scene).IsSpent());
}

}  // namespace
}  // namespace gameplay_test
