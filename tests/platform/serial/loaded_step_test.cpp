// The authoring step of scene and template files (Component::OnLoaded): when it runs, in which
// order, what it may build into the loaded tree, and how its problems become load errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/instantiate.h"
#include "platform/serial/load_context.h"
#include "platform/serial/scene_loader.h"
#include "platform/serial/template_ref.h"
#include "support/temp_assets.h"
#include "support/test_support.h"

namespace {

// The static inside the function is created on first use and then shared by the components and
// tests below, so entries stay until someone clears them.
std::vector<std::string>& LoadedSteps() {
    static std::vector<std::string> journal;
    return journal;
}

// Notes its authoring step and whether the object it refers to is there by then.
class Noter : public engine::Component {
public:
    std::string label;
    engine::Ref<engine::GameObject> peer;
    // The strings are the keys a scene file uses for these fields, so renaming one here means
    // changing the JSON in the tests too.
    void Describe(engine::FieldVisitor& f) override {
        f("label", label);
        f("peer", peer);
    }
    void OnLoaded(engine::LoadContext&) override {
        // Each suffix appears only when its condition holds at this very moment. An unresolved
        // peer adds nothing, and " in-world" would show that the step ran after the world had
        // taken the object.
        LoadedSteps().push_back("loaded " + label + (peer ? " peer:" + peer->Name() : "") +
                                (GetGameObject().IsInWorld() ? " in-world" : ""));
    }
    // Awake writes to the same journal, which makes the order between loading and creation visible
    // in one list.
    void Awake() override { LoadedSteps().push_back("awake " + label); }
};

// Behaves like Noter and differs only in its rank. At -50 it goes ahead of the plain Noters even
// when it stands later in the file.
class EarlyNoter : public Noter {
public:
    static constexpr int kExecutionOrder = -50;
};

// Builds `count` instances of its template as children while the file loads.
class Builder : public engine::Component {
public:
    engine::TemplateRef piece;
    int count = 1;
    void Describe(engine::FieldVisitor& f) override {
        f("piece", piece);
        f("count", count);
    }
    void OnLoaded(engine::LoadContext& context) override {
        // The check comes before any building, so a bad name leaves no children behind. The first
        // argument names the field, and the loader adds it to the end of the reported place.
        if (!context.HasTemplate(piece.name))
            throw engine::SceneDataError("piece", "no template named \"" + piece.name + "\"");
        // AdoptChild takes over each built instance. The components of the pieces have run their
        // own OnLoaded by the end of the loop, so their entries precede "built". A count of 0
        // builds nothing and still notes "built 0".
        for (int i = 0; i < count; ++i) GetGameObject().AdoptChild(piece.Build(context));
        LoadedSteps().push_back("built " + std::to_string(count));
    }
};

// Drops the object it names from the tree.
class Dropper : public engine::Component {
public:
    engine::Ref<engine::GameObject> victim;
    void Describe(engine::FieldVisitor& f) override { f("victim", victim); }
    void OnLoaded(engine::LoadContext&) override {
        // DetachFromParent returns the owning pointer, and dropping that result destroys the
        // object with its components at once. Steps still waiting for them must therefore not be
        // called.
        if (engine::GameObject* v = victim.Get()) v->DetachFromParent();
    }
};

// Reports a fault in one of its own settings, so the error should lead to the field and not just
// to the component.
class Strict : public engine::Component {
public:
    engine::Ref<engine::GameObject> need;
    void Describe(engine::FieldVisitor& f) override { f("need", need); }
    void OnLoaded(engine::LoadContext&) override {
        if (!need) throw engine::SceneDataError("need", "this setting must name an object");
    }
};

// Throws an exception type that knows nothing of scene files, so the loader itself has to supply
// the file, the place and the component name.
class Thrower : public engine::Component {
public:
    void OnLoaded(engine::LoadContext&) override { throw std::runtime_error("it broke"); }
};

class LoadedStepTest : public testing::Test {
protected:
    void SetUp() override {
        // The journal outlives a single test, so entries of the previous one must go before
        // anything is loaded.
        LoadedSteps().clear();
        // The registered name is what "type" must say in the scene text.
        registry.Register<Noter>("Noter");
        registry.Register<EarlyNoter>("EarlyNoter");
        registry.Register<Builder>("Builder");
        registry.Register<Dropper>("Dropper");
        registry.Register<Strict>("Strict");
        registry.Register<Thrower>("Thrower");
        assets.Write("templates/Piece.json", R"({"name": "Piece", "components": [
            {"type": "Noter", "label": "piece"}]})");
    }
    // Loads without a Runtime. The caller owns the returned roots, which belong to no world until
    // they are handed to one.
    std::vector<std::unique_ptr<engine::GameObject>> Load(const std::string& scene) {
        return engine::LoadSceneFile(assets.Write("scenes/Test.json", scene), registry,
                                     assets.Templates());
    }
    // Catches load errors only. Another exception type leaves the function and fails the test, and
    // a load that succeeds gives a text that matches none of the expected messages.
    std::string LoadError(const std::string& scene) {
        try {
            Load(scene);
        } catch (const engine::SceneLoadError& e) {
            return e.what();
        }
        return "no error";
    }
    engine::ComponentRegistry registry;
    serial_test::TempAssets assets;
};

// The peer is given by id "c" while the journal prints the name "C". That object stands last in
// the file, so the steps can only start after the whole file has been read.
TEST_F(LoadedStepTest, RunsOnceEveryReferenceIsReadInCreationOrder) {
    auto roots = Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Noter", "label": "a", "peer": "c"}]},
        {"name": "B", "components": [{"type": "EarlyNoter", "label": "b"}]},
        {"id": "c", "name": "C", "components": [{"type": "Noter", "label": "c"}]}]})");
    // The lower rank first, then file order; the later object is there for the first one.
    EXPECT_EQ(LoadedSteps(), (std::vector<std::string>{"loaded b", "loaded a peer:C", "loaded c"}));
    EXPECT_EQ(roots.size(), 3u);
}

TEST_F(LoadedStepTest, RunsBeforeTheWorldAdoptsTheSceneAndBeforeItsCreationSteps) {
    engine::Runtime runtime(testing_support::Options());
    auto roots = Load(R"({"objects": [{"name": "A", "components": [
        {"type": "Noter", "label": "a"}]}]})");
    // Awake is noted only once the world takes the roots. The entry "loaded a" without " in-world"
    // shows that the authoring step ran before that.
    runtime.GetWorld().AdoptAll(std::move(roots));
    EXPECT_EQ(LoadedSteps(), (std::vector<std::string>{"loaded a", "awake a"}));
}

TEST_F(LoadedStepTest, TemplatesBuiltThereJoinTheLoadedTreeWithTheirOwnStepsRun) {
    auto roots = Load(R"({"objects": [{"name": "Pickup", "components": [
        {"type": "Builder", "piece": "Piece", "count": 2}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(roots[0]->ChildCount(), 2u);
    EXPECT_EQ(roots[0]->Child(0).Name(), "Piece");
    EXPECT_FALSE(roots[0]->Child(1).IsInWorld());
    EXPECT_EQ(LoadedSteps(), (std::vector<std::string>{"loaded piece", "loaded piece", "built 2"}));
}

TEST_F(LoadedStepTest, ATemplateMadeDuringPlayRunsItsStepsToo) {
    // The template is found through the resources folder, since the templates folder lies beside
    // it. The runtime has its own registry, so Noter is registered again and the one of the
    // fixture plays no part.
    engine::Runtime runtime(testing_support::Options({.assets = assets.Resources()}));
    runtime.Components().Register<Noter>("Noter");
    engine::GameObject& piece = engine::InstantiateTemplate("Piece");
    EXPECT_TRUE(piece.IsInWorld());
    EXPECT_EQ(LoadedSteps(), (std::vector<std::string>{"loaded piece", "awake piece"}));
}

// The Dropper on Root comes first in creation order and destroys Gone before the turn of its
// Noter. The loader must skip that component and still go on to Kept.
TEST_F(LoadedStepTest, ComponentsOfAPartDroppedByAnEarlierStepAreSkipped) {
    auto roots = Load(R"({"objects": [
        {"name": "Root", "components": [{"type": "Dropper", "victim": "gone"}], "children": [
            {"id": "gone", "name": "Gone", "components": [{"type": "Noter", "label": "gone"}]},
            {"name": "Kept", "components": [{"type": "Noter", "label": "kept"}]}]}]})");
    ASSERT_EQ(roots[0]->ChildCount(), 1u);
    EXPECT_EQ(roots[0]->Child(0).Name(), "Kept");
    EXPECT_EQ(LoadedSteps(), (std::vector<std::string>{"loaded kept"}));
}

struct ErrorCase {
    const char* name;
    const char* scene;
    const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ErrorCase. It prints the case name instead of the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class LoadedStepError : public LoadedStepTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(LoadedStepError, NamesTheFileThePlaceAndTheComponent) {
    EXPECT_EQ(LoadError(GetParam().scene), GetParam().message);
}

// Positions in the messages count from zero, so the second component of the second object is
// /objects/1/components/1. The case names become test names, so they may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Problems, LoadedStepError,
    testing::Values(
        ErrorCase{"ASettingAtFault",
                  R"({"objects": [{"name": "A"}, {"name": "B", "components": [
                      {"type": "Noter"}, {"type": "Strict", "need": null}]}]})",
                  "scenes/Test.json: /objects/1/components/1/need: Strict: this setting must name "
                  "an object"},
        ErrorCase{"AnyOtherFailure",
                  R"({"objects": [{"name": "A", "components": [{"type": "Thrower"}]}]})",
                  "scenes/Test.json: /objects/0/components/0: Thrower: it broke"},
        ErrorCase{"AMissingTemplate",
                  R"({"objects": [{"name": "A", "components": [
                      {"type": "Builder", "piece": "Nothing"}]}]})",
                  "scenes/Test.json: /objects/0/components/0/piece: Builder: no template named "
                  "\"Nothing\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The message holds two places: the inner one counts from the top of the template file, and the
// outer one tells where the scene asked for the instance.
TEST_F(LoadedStepTest, AProblemInsideATemplateInstanceNamesTheInstance) {
    assets.Write("templates/Bad.json", R"({"name": "Bad", "components": [{"type": "Thrower"}]})");
    EXPECT_EQ(LoadError(R"({"objects": [{"name": "A"}, {"template": "Bad"}]})"),
              "templates/Bad.json: /components/0: Thrower: it broke (in the instance of template "
              "\"Bad\" at scenes/Test.json: /objects/1)");
}

TEST(DetachFromParent, TakesAnObjectOutOfATreeOutsideTheWorldOnly) {
    engine::GameObject root("Root");
    engine::GameObject& child = root.CreateChild("Child");
    // Ownership passes to the caller here. The object keeps its address, the old parent loses its
    // child, and a second call throws because there is no parent left.
    std::unique_ptr<engine::GameObject> taken = child.DetachFromParent();
    EXPECT_EQ(taken.get(), &child);
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_EQ(taken->Parent(), nullptr);
    EXPECT_THROW(taken->DetachFromParent(), std::logic_error);

    engine::Runtime runtime(testing_support::Options());
    // Kid does have a parent, so this refusal can only come from its being in the live world.
    engine::GameObject& live = runtime.GetWorld().CreateObject("Live").CreateChild("Kid");
    EXPECT_THROW(live.DetachFromParent(), std::logic_error);
}

}  // namespace
