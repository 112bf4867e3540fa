// Scene load errors: each names the file and the place, and nothing of the scene is kept.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/serial/scene_loader.h"
#include "support/temp_assets.h"
#include "test_components.h"

using serial_test::Mover;
using serial_test::TempAssets;

namespace {

// The pointers refer to string literals, which last for the whole run, so copying a case into a
// test parameter is cheap and leaves nothing dangling.
struct Case {
    const char* label;
    const char* scene;
    const char* message;  // the expected start of the error message
};

// Templates the cases can instantiate.
void WriteTemplates(const TempAssets& assets) {
    // The child's id "lid" is there for the case that refers to it from the scene: an id inside an
    // instance cannot be seen from outside, though the template itself is valid.
    assets.Write("templates/Crate.json", R"({"name": "Crate", "components": [{"type": "Mover"}],
        "children": [{"id": "lid", "name": "Lid", "components": [{"type": "Mover"}]}]})");
    // The faulty field sits in a child, so the message must give a path inside the template as
    // well as the place in the scene that asked for it.
    assets.Write("templates/Bad.json", R"({"name": "Bad", "components": [{"type": "Mover"}],
        "children": [{"name": "Inner", "components": [{"type": "Mover", "speed": true}]}]})");
    // Following this template without noticing the repeat would go on without end; the loader has
    // to recognise a template that it is already expanding.
    assets.Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    // Adds a second layer around the faulty template. The message then carries two nested "in the
    // instance of" parts, the inner one first.
    assets.Write("templates/Outer.json", R"({"name": "Outer", "children": [{"template": "Bad"}]})");
    // The comma promises another key, so the parser stops at the closing brace, which is the 14th
    // character of the line.
    assets.Write("templates/Syntax.json", R"({"name": "S",})");
    // 1e400 is valid JSON but beyond the largest double, about 1.8e308. It must be an error with a
    // place, not an infinity in the scale.
    assets.Write("templates/Huge.json", R"({"name": "H", "scale": [1e400, 1, 1]})");
    assets.Write("templates/BadMode.json",
                 R"({"name": "M", "components": [{"type": "Mover", "mode": -1}]})");
}

const Case kCases[] = {
    {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "scenes/case.json: /objects/0/components/0/type: unknown component type \"Nope\""},
    {"component without type", R"({"objects": [{"name": "A", "components": [{"speed": 1}]}]})",
     "scenes/case.json: /objects/0/components/0: missing \"type\""},
    {"unknown field",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover"}, {"type": "Mover", "sped": 2}]}]})",
     "scenes/case.json: /objects/0/components/1/sped: unknown field \"sped\" (Mover has: speed, "
     "direction, mode"},
    {"wrong type",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "speed": "x"}]}]})",
     "scenes/case.json: /objects/0/components/0/speed: expected a number, got \"x\""},
    {"enabled flag of the wrong type",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "enabled": "yes"}]}]})",
     "scenes/case.json: /objects/0/components/0/enabled: expected true or false, got \"yes\""},
    {"unknown enum name",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "mode": "Medium"}]}]})",
     "scenes/case.json: /objects/0/components/0/mode: unknown value \"Medium\" (expected one of: "
     "Soft, Hard, NextScene)"},
    {"enum number outside the values",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "mode": 7}]}]})",
     "scenes/case.json: /objects/0/components/0/mode: 7 is not one of the values (expected one "
     "of: 0 (Soft), 1 (Hard), 2 (NextScene))"},
    {"enum number outside the values in a template",
     R"({"objects": [{"name": "A", "children": [{"template": "BadMode"}]}]})",
     "templates/BadMode.json: /components/0/mode: -1 is not one of the values"},
    {"number beyond the range of a double",
     R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})",
     "scenes/case.json: /objects/0/position/1: number overflow parsing '1e400'"},
    {"number beyond the range of a double in a component field",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "speed": -1e999}]}]})",
     "scenes/case.json: /objects/0/components/0/speed: number overflow parsing '-1e999'"},
    {"number beyond the range of a double in a template",
     R"({"objects": [{"name": "A", "children": [{"template": "Huge"}]}]})",
     "templates/Huge.json: /scale/0: number overflow parsing '1e400' (in the instance of "
     "template \"Huge\" at scenes/case.json: /objects/0/children/0)"},
    {"dangling reference",
     R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C",
        "components": [{"type": "Spawner", "target": "ghost"}]}]}]})",
     "scenes/case.json: /objects/1/children/0/components/0/target: no object has the id \"ghost\""},
    {"component reference to an object without it",
     R"({"objects": [{"id": "a", "name": "A"}, {"name": "B",
        "components": [{"type": "Spawner", "route": [{}, {"mover": "a"}]}]}]})",
     "scenes/case.json: /objects/1/components/0/route/1/mover: the object \"a\" ('A') has no "
     "Mover component"},
    {"duplicate id",
     R"({"objects": [{"id": "a", "name": "A"}, {"name": "B", "children": [{"id": "a", "name": "C"}]}]})",
     "scenes/case.json: /objects/1/children/0/id: duplicate id \"a\" (first at /objects/0)"},
    {"empty id", R"({"objects": [{"id": "", "name": "A"}]})",
     "scenes/case.json: /objects/0/id: an id cannot be empty"},
    {"unknown object key", R"({"objects": [{"name": "A", "colour": "red"}]})",
     "scenes/case.json: /objects/0/colour: unknown field \"colour\" (a scene object has: id, name, "
     "tag, active, position, rotation, scale, components, children)"},
    {"missing name", R"({"objects": [{"tag": "Player"}]})",
     "scenes/case.json: /objects/0: missing \"name\""},
    {"object transform of the wrong shape", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
     "scenes/case.json: /objects/0/position: expected an array of 3 numbers, got an array of 2 "
     "values"},
    {"children not a list", R"({"objects": [{"name": "A", "children": {}}]})",
     "scenes/case.json: /objects/0/children: expected an array, got an object"},
    {"unknown top-level key", R"({"objects": [], "lights": []})",
     "scenes/case.json: /lights: unknown key \"lights\" (a scene file has: objects)"},
    {"no objects", R"({})", "scenes/case.json: missing \"objects\""},
    {"not an object", R"([1])",
     "scenes/case.json: expected an object with \"objects\", got an array of 1 value"},
    {"duplicate key", R"({"objects": [{"name": "A", "name": "B"}]})",
     "scenes/case.json: /objects/0: duplicate key \"name\""},
    {"syntax error", "{\"objects\": [\n  {\"name\": \"A\"}\n  {\"name\": \"B\"}]}",
     "scenes/case.json: parse error at line 3, column 3"},
    {"unknown template", R"({"objects": [{"name": "A"}, {"template": "Ghost"}]})",
     "scenes/case.json: /objects/1/template: no template named \"Ghost\" (templates/Ghost.json "
     "does not exist)"},
    {"template name leaving the folder", R"({"objects": [{"template": "../scenes/case"}]})",
     "scenes/case.json: /objects/0/template: the asset name \"../scenes/case\" leaves the asset "
     "folder"},
    {"template name not a string", R"({"objects": [{"template": 3}]})",
     "scenes/case.json: /objects/0/template: expected the name of a template, got 3"},
    {"key not allowed on an instance", R"({"objects": [{"template": "Crate", "tag": "X"}]})",
     "scenes/case.json: /objects/0/tag: unknown field \"tag\" (a template instance has:"},
    {"error inside a template",
     R"({"objects": [{"name": "A"}, {"template": "Bad", "name": "B2"}]})",
     "templates/Bad.json: /children/0/components/0/speed: expected a number, got true (in the "
     "instance of template \"Bad\" at scenes/case.json: /objects/1)"},
    {"error inside a nested template", R"({"objects": [{"template": "Outer"}]})",
     "templates/Bad.json: /children/0/components/0/speed: expected a number, got true (in the "
     "instance of template \"Bad\" at templates/Outer.json: /children/0 (in the instance of "
     "template \"Outer\" at scenes/case.json: /objects/0))"},
    {"template that contains itself", R"({"objects": [{"template": "Loop"}]})",
     "templates/Loop.json: /children/0/template: the template \"Loop\" contains an instance of "
     "itself (in the instance of template \"Loop\" at scenes/case.json: /objects/0)"},
    {"template with a syntax error", R"({"objects": [{"template": "Syntax"}]})",
     "templates/Syntax.json: parse error at line 1, column 14: syntax error while parsing object "
     "key - unexpected '}'; expected string literal (in the instance of template \"Syntax\" at "
     "scenes/case.json: /objects/0)"},
    {"ids inside an instance are its own",
     R"({"objects": [{"template": "Crate"}, {"name": "R", "components": [{"type": "Spawner", "target": "lid"}]}]})",
     "scenes/case.json: /objects/1/components/0/target: no object has the id \"lid\""},
    {"wired call to an unknown action",
     R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Mover"}]}, {"name": "B",
        "components": [{"type": "Spawner", "onFire": {"calls": [
          {"target": "a", "action": "GameObject.SetActive"}, {"target": "a", "action": "Mover.Jump"}]}}]}]})",
     "scenes/case.json: /objects/1/components/0/onFire/calls/1/action: Mover has no action "
     "\"Jump\" (its actions: Restart)"},
    {"wired call to a component the target lacks",
     R"({"objects": [{"id": "a", "name": "A"}, {"name": "B", "components": [{"type": "Spawner",
        "onFire": {"calls": [{"target": "a", "action": "Mover.Restart"}]}}]}]})",
     "scenes/case.json: /objects/1/components/0/onFire/calls/0/action: the target 'A' has no "
     "Mover component"},
    {"wired call without a target",
     R"({"objects": [{"name": "B", "components": [{"type": "Spawner",
        "onFire": {"calls": [{"action": "GameObject.SetActive"}]}}]}]})",
     "scenes/case.json: /objects/0/components/0/onFire/calls/0/target: a wired call needs a target "
     "object"},
    {"wired call with a malformed action",
     R"({"objects": [{"id": "a", "name": "A"}, {"name": "B", "components": [{"type": "Spawner",
        "onFire": {"calls": [{"target": "a", "action": "Restart"}]}}]}]})",
     "scenes/case.json: /objects/1/components/0/onFire/calls/0/action: unknown action \"Restart\""},
    {"wired call field unknown",
     R"({"objects": [{"id": "a", "name": "A"}, {"name": "B", "components": [{"type": "Spawner",
        "onFire": {"calls": [{"target": "a", "action": "GameObject.SetActive", "value": true}]}}]}]})",
     "scenes/case.json: /objects/1/components/0/onFire/calls/0/value: unknown field \"value\""},
};

// Holds no state of its own; each case arrives through GetParam and gets a fresh fixture.
class SceneErrors : public testing::TestWithParam<Case> {};

// Test names may hold only letters, digits and underscores, so "wrong type" becomes "wrong_type".
// Names must also be unique in the suite: two labels that differ only in spaces or punctuation
// would clash.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    // The cast to unsigned char in the loop is needed because isalnum is undefined for negative
    // values, which a plain char can have.
    for (const char* p = info.param.label; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

}  // namespace

TEST_P(SceneErrors, NameTheFileAndThePlaceAndLeaveNothingBehind) {
    const Case& c = GetParam();
    TempAssets assets;
    // Every template is written for every case, also the broken ones. A case that does not mention
    // them still gives its own message, so an unused template does no harm.
    WriteTemplates(assets);
    auto file = assets.Write("scenes/case.json", c.scene);
    engine::ComponentRegistry registry;
    // Without the registration, cases about the fields of Mover or Spawner would stop earlier, at
    // an unknown component type.
    serial_test::RegisterTestComponents(registry);

    // Stands in for the message if the load succeeds. No expected text begins this way, so a
    // missing error fails the comparison and is shown as what was got.
    std::string message = "no error";
    try {
        engine::LoadSceneFile(file, registry, assets.Templates());
    } catch (const engine::SceneLoadError& e) {
        message = e.what();
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that does not scan the rest of the message.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << "got: " << message;
    // The count is shared by the whole program. Zero here also relies on the other tests having
    // let go of their components.
    EXPECT_EQ(Mover::Live(), 0) << "components of the failed scene are gone";
}

// The last argument turns labels into test names, so a failure is reported by its label instead of
// by an index into the table.
INSTANTIATE_TEST_SUITE_P(Cases, SceneErrors, testing::ValuesIn(kCases), CaseName);

TEST(SceneErrorsOutsideFiles, AMissingFileIsNamed) {
    TempAssets assets;
    // Left empty, since a missing file has to be reported before any component type is looked up.
    engine::ComponentRegistry registry;
    try {
        engine::LoadSceneFile(assets.Root() / "scenes" / "Missing.json", registry,
                              assets.Templates());
        FAIL() << "no error";
    } catch (const engine::SceneLoadError& e) {
        // Compares the whole message. The loader was given a full path, yet the text names the
        // file relative to the asset folder, so it does not depend on where the temporary folder
        // is.
        EXPECT_STREQ(e.what(), "scenes/Missing.json: no such file");
    }
}

TEST(SceneErrorsOutsideFiles, ABrokenSceneIsRefusedByTheRuntimeAndTheWorldStaysEmpty) {
    TempAssets assets;
    auto good =
        assets.Write("scenes/good.json",
                     R"({"objects": [{"name": "Keep", "components": [{"type": "Mover"}]}]})");
    // The first object is sound and carries a Mover; the error sits in the second. This checks
    // that the good part of a bad scene does not slip into the world.
    auto bad = assets.Write("scenes/bad.json", R"({"objects": [{"name": "A",
        "components": [{"type": "Mover"}]}, {"name": "B", "components": [{"type": "Spawner", "target": "x"}]}]})");
    engine::LogCapture log;
    engine::Runtime rt(testing_support::Options());
    serial_test::RegisterTestComponents(rt.Components());
    // Adding a scene hands over a builder, not a loaded scene. The faulty file can therefore be
    // added without complaint, and its error comes up when the scene is asked for.
    rt.Scenes().AddToBuild("Good",
                           engine::MakeSceneFileBuilder(good, rt.Components(), assets.Templates()));
    rt.Scenes().AddToBuild("Bad",
                           engine::MakeSceneFileBuilder(bad, rt.Components(), assets.Templates()));
    // The step record is shared between tests. Clearing it before the first Boot means that the
    // final comparison covers both failed loads of the bad scene.
    serial_test::Steps().clear();

    // The runtime turns the load error into a false result and a log entry; no exception reaches
    // the caller.
    EXPECT_FALSE(rt.Boot("Bad"));
    EXPECT_TRUE(rt.GetWorld().Roots().empty());
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Error,
        "scenes/bad.json: /objects/1/components/0/target: no object has the id \"x\""));

    // The failed boot must leave the runtime able to boot another scene.
    ASSERT_TRUE(rt.Boot("Good"));
    // True means no more than that the request was accepted. The load itself happens in the step
    // below, where it fails.
    ASSERT_TRUE(rt.Scenes().LoadScene("Bad"));
    rt.Step(1.0 / 60);
    // The failed load keeps the current scene as it is.
    ASSERT_EQ(rt.GetWorld().Roots().size(), 1u);
    EXPECT_EQ(rt.GetWorld().Roots()[0]->Name(), "Keep");
    // One Mover is the one from the good scene; the one in the first object of the bad scene is
    // gone.
    EXPECT_EQ(Mover::Live(), 1);
    // No "OnDisable Keep" shows that the old scene was not torn down before the new one was known
    // to load, and no step of the object "A" shows that it was not awakened.
    EXPECT_EQ(serial_test::Steps(), (std::vector<std::string>{"Awake Keep", "OnEnable Keep"}));
}

namespace {

// `levels` objects each the only child of the one before, the last one carrying `innermost`.
std::string NestedChildren(int levels, const std::string& innermost = R"({"name": "Leaf"})") {
    // The text has one object more than `levels`, the innermost. For 2 levels it is an N holding
    // an N holding the leaf. Each level opens a brace and a bracket, so the JSON nests twice as
    // deep as the objects do.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
    text += innermost;
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

// Gives the error text, or "no error" once the load succeeds. The loaded objects are dropped at
// the end of the call, so nothing stays alive for later checks. An exception of another type is
// not caught and fails the test.
std::string LoadProblem(const TempAssets& assets, const std::filesystem::path& file) {
    engine::ComponentRegistry registry;
    serial_test::RegisterTestComponents(registry);
    try {
        engine::LoadSceneFile(file, registry, assets.Templates());
    } catch (const engine::SceneLoadError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(SceneNesting, TenThousandNestedChildrenAreALoadErrorNamingFileAndPlace) {
    TempAssets assets;
    // Each level adds a brace and a bracket, some 20,000 nested in all. A reader that recursed
    // without a limit could run out of stack here, which would end the whole test program instead
    // of failing one test.
    auto file = assets.Write("scenes/deep.json", R"({"objects": [)" + NestedChildren(10000) + "]}");
    std::string problem = LoadProblem(assets, file);
    // The place can be a very long path, so the check looks at its beginning and the failure
    // output is cut to 120 characters.
    EXPECT_EQ(problem.rfind("scenes/deep.json: /objects/0/children/0/children/0/", 0), 0u)
        << problem.substr(0, 120);
    EXPECT_NE(problem.find("nested deeper than 128 levels"), std::string::npos);
}

TEST(SceneNesting, DeepTreesWithinTheLimitsLoad) {
    TempAssets assets;
    // At its deepest this text has 2 open brackets from the scene, 2 for each of the 60 levels and
    // 1 for the leaf: 123, below 128. The 61 nested objects are below the limit of 100 for
    // objects.
    auto file = assets.Write("scenes/deep.json", R"({"objects": [)" + NestedChildren(60) + "]}");
    EXPECT_EQ(LoadProblem(assets, file), "no error");
}

TEST(SceneNesting, AChainOfTemplatesIsHeldToTheObjectDepthLimit) {
    // Each template is well inside the nesting limit of its file; together they are not.
    TempAssets assets;
    // The chain adds up as 40 objects from T1, 40 from T2 and 41 from T3, 121 in all. An instance
    // takes the place of the innermost object and adds no level of its own.
    assets.Write("templates/T3.json", NestedChildren(40));
    assets.Write("templates/T2.json", NestedChildren(40, R"({"template": "T3"})"));
    assets.Write("templates/T1.json", NestedChildren(40, R"({"template": "T2"})"));
    auto file = assets.Write("scenes/chain.json", R"({"objects": [{"template": "T1"}]})");
    std::string problem = LoadProblem(assets, file);
    // The first two templates use up 80 levels, so the limit of 100 is passed inside T3, and the
    // message names that file.
    EXPECT_EQ(problem.rfind("templates/T3.json: /children/0/", 0), 0u) << problem;
    EXPECT_NE(problem.find("objects nested deeper than 100 levels"), std::string::npos) << problem;
    EXPECT_NE(problem.find("(in the instance of template \"T3\" at templates/T2.json"),
              std::string::npos)
        << problem;
    EXPECT_EQ(Mover::Live(), 0);

    // Two of them fit.
    auto shorter = assets.Write("scenes/shorter.json", R"({"objects": [{"template": "T2"}]})");
    // Starting at T2 leaves 40 + 41 = 81 nested objects, under the limit.
    EXPECT_EQ(LoadProblem(assets, shorter), "no error");
}

namespace {

// Templates that fan out: T0 to T16 each hold two instances of the next, and each object
// carries a Mover. T0 makes 2^18 - 1 = 262,143 objects, T1 131,071, T2 65,535.
void WriteFanOut(const TempAssets& assets) {
    // T17 is the leaf with 1 object. A template one step up makes twice as many plus itself: 3 for
    // T16, 7 for T15, and in general 2^(18 - i) - 1 for Ti. With this number changed, the counts
    // in the tests below would no longer hold.
    constexpr int kLast = 17;
    for (int i = 0; i < kLast; ++i) {
        const std::string next = "T" + std::to_string(i + 1);
        // The Mover on each object lets the tests count built objects by counting Movers.
        assets.Write("templates/T" + std::to_string(i) + ".json",
                     R"({"name": "N", "components": [{"type": "Mover"}], "children": [)"
                     R"({"template": ")" +
                         next + R"("}, {"template": ")" + next + R"("}]})");
    }
    assets.Write("templates/T" + std::to_string(kLast) + ".json",
                 R"({"name": "Leaf", "components": [{"type": "Mover"}]})");
}

}  // namespace

TEST(SceneObjectBound, TemplatesThatFanOutPastTheBoundFailBeforeBuildingAnything) {
    TempAssets assets;
    WriteFanOut(assets);
    auto file =
        assets.Write("scenes/fan.json", R"({"objects": [{"name": "Before"}, {"template": "T0"}]})");
    // The counter runs on through the whole program, so the test compares with its value before
    // the load instead of with zero.
    const long made = Mover::Made();
    // T0 alone passes the bound, so the message says "more than 200000" and gives no exact count.
    // The place is the instance in the scene, not a spot deep inside the templates.
    EXPECT_EQ(LoadProblem(assets, file),
              "scenes/fan.json: /objects/1/template: the template \"T0\" makes more than 200000 "
              "objects, the most that one load may make");
    // A live count of zero would also be true of a tree that was built and deleted again. The
    // unchanged total of Movers made proves that the count was done before any building.
    EXPECT_EQ(Mover::Made(), made) << "nothing of the tree was built";
    EXPECT_EQ(Mover::Live(), 0);

    // The same template built on its own (an instance made at run time, a check of the file).
    engine::ComponentRegistry registry;
    serial_test::RegisterTestComponents(registry);
    try {
        // Takes the template's name, not a path. There is no scene around it, so the message
        // begins with the template's own file.
        engine::LoadTemplateFile("T0", registry, assets.Templates());
        // This failure does not end the test, so the count of Movers below is still checked.
        ADD_FAILURE() << "T0 built";
    } catch (const engine::SceneLoadError& e) {
        EXPECT_STREQ(e.what(),
                     "templates/T0.json: the template \"T0\" makes more than 200000 objects, the "
                     "most that one load may make");
    }
    EXPECT_EQ(Mover::Made(), made);
}

TEST(SceneObjectBound, TheObjectsOfEveryInstanceCountTogether) {
    TempAssets assets;
    WriteFanOut(assets);
    // Three instances of T2 fit (196,605 objects); a fourth would not.
    auto file =
        assets.Write("scenes/many.json",
                     R"({"objects": [{"template": "T2"}, {"template": "T2"}, )"
                     R"({"template": "T2"}, {"name": "Box", "children": [{"template": "T2"}]}]})");
    // The box counts as well: 3 x 65,535 + 1 = 196,606 made before the last instance. Another
    // 65,535 would give 262,141. T2 fits on its own, so this message gives its exact size and the
    // sum so far.
    EXPECT_EQ(LoadProblem(assets, file),
              "scenes/many.json: /objects/3/children/0/template: the template \"T2\" makes 65535 "
              "objects; with the 196606 made before it, that is more than the 200000 that one "
              "load may make");
    EXPECT_EQ(Mover::Live(), 0);
}

TEST(SceneObjectBound, TreesWithinTheBoundLoad) {
    TempAssets assets;
    WriteFanOut(assets);
    engine::ComponentRegistry registry;
    serial_test::RegisterTestComponents(registry);
    // T7 to T17 make 11 layers, so 2^11 - 1 = 2047 objects, well under the bound.
    auto file = assets.Write("scenes/fan.json", R"({"objects": [{"template": "T7"}]})");
    const long made = Mover::Made();
    // The result is kept in a variable so that the tree is still alive when its root is counted.
    auto roots = engine::LoadSceneFile(file, registry, assets.Templates());
    ASSERT_EQ(roots.size(), 1u);
    // One Mover for each object: the number built agrees with the number that the bound is
    // reckoned by.
    EXPECT_EQ(Mover::Made() - made, 2047);
}
