// The shipped levels as a player sees them, played in this process: the kit's screens with the
// level label, the level's hint on the in-game screen only, in English and in French, one set
// of screen services per scene, and a road that the renderer can draw. Every text id that a
// scene or template asks for exists in both languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "app/input_player.h"
#include "app/input_script.h"
#include "gameplay/hierarchy.h"
#include "kit/games/game.h"
#include "kit/services/haptic_manager.h"
#include "kit/services/language.h"
#include "kit/services/localization.h"
#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/text.h"

namespace {

struct LevelHint {
    const char* scene;
    const char* english;
};
void PrintTo(const LevelHint& h, std::ostream* os) { *os << h.scene; }

const LevelHint kHints[] = {
    {"Level1", "Hold to run, let go to stop"},
    {"Level2", "Let go to stop before the cars"},
    {"Level3", "Parked cars start when you come near"},
    {"Level4", "Wait for the cars to pass, then go"},
    {"Level5", "Trucks are long: wait a little longer"},
    {"Level6", "Stop at every lane, go when it is clear"},
    {"Level7", "Watch the traffic and time your run"},
    {"Level8", "Bring as many animals as you can to the barn"},
    {"Level9", "Trucks wait for you too: let them pass"},
    {"Level10", "Grow your herd: more lanes lie ahead"},
    {"Level11", "Two lanes close together: stop between them"},
    {"Level12", "Every car is waiting for you"},
    {"FreeSteering", "Hold to run: the arrows turn the herd"},
};

class ShippedScreens : public ::testing::Test {
protected:
    static constexpr const char* kCanvas = "GameScreens/Canvas/";

    // The set-up of a level report: preferences in memory, nothing sent.
    ShippedScreens()
        : setup_(app::GameSetup::Start(app::Options{}, app::GamePurpose::Report)),
          runtime_(&setup_->Runtime()) {}
    ~ShippedScreens() override { runtime_->Shutdown(); }

    void Boot(const std::string& scene) {
        ASSERT_TRUE(runtime_->Boot(scene));
        runtime_->Step(app::kHeadlessStep);
    }
    void PlayUntil(const std::string& script, double seconds) {
        app::InputScriptResult input = app::ParseInputScript(script);
        ASSERT_TRUE(input.error.empty()) << input.error;
        app::InputPlayer player(input.events, runtime_->Time().Time());
        while (runtime_->Time().Time() < seconds) {
            player.BeforeFrame(*runtime_, app::kHeadlessStep);
            runtime_->Step(app::kHeadlessStep);
        }
    }

    engine::GameObject& Object(const std::string& path) const {
        engine::GameObject* o = runtime_->GetWorld().Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    std::string Label(const std::string& path) const {
        return Object(path).GetComponent<engine::Text>()->GetText();
    }
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (engine::GameObject* root : runtime_->GetWorld().Roots())
            gameplay::CollectInTree(*root, found);
        return found;
    }
    kit::EGameState State() const { return kit::Game::Instance()->State(); }

    engine::LogCapture log;
    std::unique_ptr<app::GameSetup> setup_;
    engine::Runtime* runtime_;
};

class ShippedLevelScreens : public ShippedScreens,
                            public ::testing::WithParamInterface<LevelHint> {};

}  // namespace

TEST_P(ShippedLevelScreens, TheTitleThenTheLevelLabelAndTheHintWhilePlaying) {
    Boot(GetParam().scene);
    ASSERT_EQ(State(), kit::EGameState::Main);
    EXPECT_TRUE(Object(std::string(kCanvas) + "TitleScreen").ActiveSelf());
    EXPECT_EQ(Label(std::string(kCanvas) + "TitleScreen/LevelLabel"), "LEVEL 01");
    EXPECT_EQ(Label(std::string(kCanvas) + "TitleScreen/GameTitle"), "CROWD RUNNER");
    EXPECT_FALSE(Object("LevelHint/Hint").ActiveInHierarchy()) << "no hint on the title";
    // One set of screen services: a second haptics or language component would take its
    // object, and the debug menu with it, out of the scene.
    EXPECT_EQ(All<kit::HapticManager>().size(), 1u);
    EXPECT_EQ(All<kit::Language>().size(), 1u);

    PlayUntil("0.5:down", 1.0);
    ASSERT_EQ(State(), kit::EGameState::Play);
    EXPECT_FALSE(Object(std::string(kCanvas) + "TitleScreen").ActiveSelf());
    EXPECT_EQ(Label(std::string(kCanvas) + "InGameScreen/LevelLabel"), "LEVEL 01");
    ASSERT_TRUE(Object("LevelHint/Hint").ActiveInHierarchy());
    EXPECT_EQ(Label("LevelHint/Hint"), GetParam().english);
    EXPECT_EQ(Object("LevelHint/Hint").GetComponent<engine::Text>()->Alignment(),
              engine::TextAnchor::MiddleCenter);
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST_P(ShippedLevelScreens, EveryCustomMeshRendererHasARoadToDraw) {
    Boot(GetParam().scene);
    int custom = 0;
    for (const engine::MeshRenderer* renderer : All<engine::MeshRenderer>()) {
        if (renderer->Kind() != engine::MeshKind::Custom) continue;
        ++custom;
        SCOPED_TRACE(renderer->GetGameObject().Name());
        ASSERT_NE(renderer->Mesh(), nullptr);
        EXPECT_GT(renderer->Mesh()->TriangleCount(), 0u);
        EXPECT_TRUE(renderer->IsListed());
    }
    // The road with its two edge lines and two lane marks on every level.
    if (std::string(GetParam().scene).rfind("Level", 0) == 0) {
        EXPECT_EQ(custom, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedLevelScreens, testing::ValuesIn(kHints));

TEST_F(ShippedScreens, InFrenchTheScreensTheHintAndTheFinishBannerAreFrench) {
    runtime_->App().SetSystemLanguage(engine::SystemLanguage::French);
    Boot("Level1");
    EXPECT_EQ(Label(std::string(kCanvas) + "TitleScreen/LevelLabel"), "NIVEAU 01");
    EXPECT_EQ(Label(std::string(kCanvas) + "TitleScreen/TapToPlay"), "TOUCHEZ POUR JOUER");
    std::set<std::string> banners;
    for (const engine::TextMesh* text : All<engine::TextMesh>())
        if (text->GetGameObject().Name() == "BannerText") banners.insert(text->GetText());
    EXPECT_EQ(banners, std::set<std::string>{"ARRIVÉE"});

    PlayUntil("0.5:down", 1.0);
    EXPECT_EQ(Label("LevelHint/Hint"), "Maintenez pour courir, relâchez pour vous arrêter");
}

TEST_F(ShippedScreens, EveryTextIdOfTheScenesAndTemplatesExistsInEnglishAndFrench) {
    // Every "localisationID" anywhere in the scene and template files.
    std::set<std::string> ids;
    auto collect = [&ids](const nlohmann::json& j, auto& self) -> void {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() == "localisationID" && it->is_string()) ids.insert(*it);
                self(*it, self);
            }
        } else if (j.is_array()) {
            for (const nlohmann::json& item : j) self(item, self);
        }
    };
    const std::filesystem::path assets = std::filesystem::path(CROWDRUNNER_SOURCE_DIR) / "assets";
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : std::filesystem::directory_iterator(assets / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            collect(nlohmann::json::parse(in), collect);
        }
    ASSERT_GT(ids.size(), 20u);
    for (const char* id : {"hint_level1", "hint_level8", "hint_free_steering", "finish"})
        EXPECT_TRUE(ids.count(id)) << id;

    Boot("KitDemo");  // a runtime with the resource store that the texts are read from
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        for (const char* language : {"en", "fr"}) {
            std::string text = kit::Localization::GetString(id, language);
            EXPECT_NE(text, id) << language;
            EXPECT_FALSE(text.empty()) << language;
        }
        // A missing French text reads as the English one; only the game's name is the same.
        if (id != "game_title") {
            EXPECT_NE(kit::Localization::GetString(id, "en"),
                      kit::Localization::GetString(id, "fr"));
        }
    }
}
