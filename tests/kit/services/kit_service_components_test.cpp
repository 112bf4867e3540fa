// Scene files can name the localisation and haptics components, with their settings and
// execution order ranks.
#include <gtest/gtest.h>

#include <string>

#include "kit/services/haptic_button.h"
#include "kit/services/haptic_feedbacks_button.h"
#include "kit/services/haptic_feedbacks_session.h"
#include "kit/services/haptic_manager.h"
#include "kit/services/kit_service_components.h"
#include "kit/services/language.h"
#include "kit/services/localized_text_mesh.h"
#include "kit/services/localized_ui_text.h"
#include "platform/render/register_render_components.h"
#include "platform/scene/game_object.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/scene_loader.h"
#include "platform/ui/register_ui_components.h"
#include "support/temp_assets.h"

namespace kit_service_components_test {

// One expectation per component: the name a scene file uses, a check of the concrete class and the
// execution order. A new component in RegisterKitServiceComponents needs a row here to be covered.
struct NamedType {
    const char* name;
    // A plain function pointer, so that instances of Is for different classes fit in one array.
    bool (*isType)(engine::Component&);
    int executionOrder;
};

template <class T>
bool Is(engine::Component& c) {
    // The pointer form of dynamic_cast gives null for another class where the reference form would
    // throw, so a mismatch becomes a failed expectation.
    return dynamic_cast<T*>(&c) != nullptr;
}

TEST(LocalisationAndHapticsComponents, EachIsCreatedByItsClassNameWithItsRank) {
    engine::ComponentRegistry registry;
    // Only the kit's own registration is used, which shows that these nine names do not depend on
    // the UI or render registrations.
    kit::RegisterKitServiceComponents(registry);
    engine::GameObject object("Detached");
    // The names repeat the class names exactly, underscores included. Only Language and
    // HapticManager have a rank other than 0.
    const NamedType types[] = {
        {"Language", Is<kit::Language>, -450},
        {"LocalizedUIText", Is<kit::LocalizedUIText>, 0},
        {"LocalizedTextMesh", Is<kit::LocalizedTextMesh>, 0},
        {"HapticManager", Is<kit::HapticManager>, -500},
        {"HapticButton", Is<kit::HapticButton>, 0},
        {"HapticFeedbacks_Button", Is<kit::HapticFeedbacks_Button>, 0},
        {"HapticFeedbacks_OnGameStart", Is<kit::HapticFeedbacks_OnGameStart>, 0},
        {"HapticFeedbacks_OnGameOver", Is<kit::HapticFeedbacks_OnGameOver>, 0},
        {"HapticFeedbacks_OnGameCompleted", Is<kit::HapticFeedbacks_OnGameCompleted>, 0},
    };
    for (const NamedType& t : types) {
        // All nine go onto the same object, one after another, and the object belongs to no world.
        // None of them may need a neighbour such as a Button or a Text to be created.
        engine::Component& c = registry.AddTo(object, t.name);
        EXPECT_TRUE(t.isType(c)) << t.name;
        EXPECT_EQ(c.ExecutionOrder(), t.executionOrder) << t.name;
    }
}

TEST(LocalisationAndHapticsComponents, SceneFilesSetTheirFields) {
    serial_test::TempAssets assets;
    // Keys are the C++ field names as spelled, so the UI text takes "suffixe" and the text mesh
    // "suffix". Enum values are written by name. The order of the objects gives the indices into
    // roots below.
    const auto file = assets.Write("scenes/Services.json", R"({"objects": [
      {"name": "Services", "components": [
        {"type": "Language", "defaultSystemLanguage": "French",
         "supportedLanguage": [
           {"systemLanguage": "German", "languageCode": "de", "rightToLeft": true},
           {"systemLanguage": "ChineseTraditional", "languageCode": "zh-Hant", "flip": true}]},
        {"type": "HapticManager",
         "m_hapticChannels": [{"ChannelName": "ui", "ChannelDelay": 0.25}]}]},
      {"name": "Label", "components": [
        {"type": "Text"},
        {"type": "LocalizedUIText", "prefix": "> ", "localisedText": {"localisationID": "play"},
         "suffixe": " <", "caseMode": "ForceLowerCase"},
        {"type": "TextMesh"},
        {"type": "LocalizedTextMesh", "suffix": "!", "forceUpper": true,
         "localisedText": {"localisationID": "count"}}]},
      {"name": "Button", "components": [
        {"type": "Button"}, {"type": "Image"},
        {"type": "HapticFeedbacks_Button", "m_hapticType": "None"},
        {"type": "HapticButton", "m_iconHapticOn": "on", "m_iconHapticOff": "off"},
        {"type": "HapticFeedbacks_OnGameStart"}]}
    ]})");
    // The file also names types from outside the kit, such as Text and TextMesh, so all three
    // registrations have to be done before the load.
    engine::ComponentRegistry registry;
    engine::RegisterUiComponents(registry);
    engine::RegisterRenderComponents(registry);
    kit::RegisterKitServiceComponents(registry);
    auto roots = engine::LoadSceneFile(file, registry, assets.Templates());
    // Stops the test here if an object is missing, because the code below indexes up to roots[2].
    ASSERT_EQ(roots.size(), 3u);

    auto* language = roots[0]->GetComponent<kit::Language>();
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->defaultSystemLanguage, engine::SystemLanguage::French);
    // A new Language already holds two definitions, for English and French. The list in the file
    // replaces them; adding to them would give four.
    ASSERT_EQ(language->supportedLanguage.size(), 2u);
    EXPECT_EQ(language->supportedLanguage[0].systemLanguage, engine::SystemLanguage::German);
    EXPECT_EQ(language->supportedLanguage[0].languageCode, "de");
    EXPECT_TRUE(language->supportedLanguage[0].rightToLeft);
    EXPECT_EQ(language->supportedLanguage[1].systemLanguage,
              engine::SystemLanguage::ChineseTraditional);
    EXPECT_TRUE(language->supportedLanguage[1].flip);

    auto* manager = roots[0]->GetComponent<kit::HapticManager>();
    ASSERT_NE(manager, nullptr);
    // The same holds for channels: "ui" takes the place of the built-in "Default", and a scene
    // that still wants "Default" from the start has to list it.
    ASSERT_EQ(manager->m_hapticChannels.size(), 1u);
    EXPECT_EQ(manager->m_hapticChannels[0].ChannelName, "ui");
    EXPECT_EQ(manager->m_hapticChannels[0].ChannelDelay, 0.25f);

    auto* label = roots[1]->GetComponent<kit::LocalizedUIText>();
    ASSERT_NE(label, nullptr);
    // The space inside the quotes is part of the value and survives loading, as it does at the
    // start of the suffix.
    EXPECT_EQ(label->prefix, "> ");
    EXPECT_EQ(label->localisedText.localisationID, "play");
    EXPECT_EQ(label->suffixe, " <");
    EXPECT_EQ(label->caseMode, kit::LocalizedUIText::ECaseMode::ForceLowerCase);
    // Both localised components sit on the same object, and each keeps its own ID: "play" for the
    // UI text, "count" for the mesh.
    auto* mesh = roots[1]->GetComponent<kit::LocalizedTextMesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->localisedText.localisationID, "count");
    EXPECT_EQ(mesh->suffix, "!");
    EXPECT_TRUE(mesh->forceUpper);

    auto* feedback = roots[2]->GetComponent<kit::HapticFeedbacks_Button>();
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->m_hapticType, kit::Haptic::None);
    auto* toggle = roots[2]->GetComponent<kit::HapticButton>();
    ASSERT_NE(toggle, nullptr);
    // The icon fields keep the text from the file. The test writes no icon assets, so loading does
    // not depend on finding them.
    EXPECT_EQ(toggle->m_iconHapticOn, "on");
    EXPECT_EQ(toggle->m_iconHapticOff, "off");
}

TEST(LocalisationAndHapticsComponents, ConstructionValues) {
    // Built without an object or a world, so these values come from construction alone and not
    // from any start-up step.
    kit::Language language;
    EXPECT_FALSE(language.overrideSystemLanguageInEditor);
    EXPECT_EQ(language.defaultSystemLanguage, engine::SystemLanguage::English);
    // The order matters to other tests: language_test.cpp changes entry 1 as the French
    // definition.
    ASSERT_EQ(language.supportedLanguage.size(), 2u);
    EXPECT_EQ(language.supportedLanguage[0].languageCode, "en");
    EXPECT_EQ(language.supportedLanguage[1].systemLanguage, engine::SystemLanguage::French);
    EXPECT_EQ(language.supportedLanguage[1].languageCode, "fr");

    kit::HapticManager manager;
    ASSERT_EQ(manager.m_hapticChannels.size(), 1u);
    EXPECT_EQ(manager.m_hapticChannels[0].ChannelName, "Default");
    EXPECT_EQ(manager.m_hapticChannels[0].ChannelDelay, 0.0f);
    // A last play at 0 makes a channel's first wait run from the start of the game.
    EXPECT_EQ(manager.m_hapticChannels[0].LastHaptic, 0.0f);
}

}  // namespace kit_service_components_test
