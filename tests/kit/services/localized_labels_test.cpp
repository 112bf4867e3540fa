// The localised labels: the text they take when created (language, prefix, suffix, casing),
// and which language a label shows before and after the scene's Language has chosen.
#include <gtest/gtest.h>

#include <string>

#include "kit/services/language.h"
#include "kit/services/localized_text_mesh.h"
#include "kit/services/localized_ui_text.h"
#include "platform/log/log.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"
#include "services_fixture.h"

namespace localized_labels_test {

using engine::SystemLanguage;
using kit::Language;
using kit::LocalizedTextMesh;
using kit::LocalizedUIText;
using ECaseMode = kit::LocalizedUIText::ECaseMode;

// The constructor writes the same two ids in English and French, so the text a label shows tells
// which language it was created under. The base constructor has already launched a runtime when
// these files are written. A test that needs another device language calls Launch again, which
// clears the selected language but leaves the files in place.
class LocalizedLabels : public services_test::ServicesTest {
protected:
    LocalizedLabels() {
        Strings("en/menu.xml", {{"play", "Play"}, {"done", "Level completed"}});
        Strings("fr/menu.xml", {{"play", "Jouer"}, {"done", "Niveau terminé"}});
    }

    // A UI text with a label, created now; returns the text it shows.
    std::string UiLabel(const std::string& id, const std::string& prefix = {},
                        const std::string& suffix = {}, ECaseMode mode = ECaseMode::None) {
        // Add runs the lambda before it adopts the object, so the label's fields are set before
        // the label is created and `text` is filled by the time it is read. Adoption moves the
        // owning pointer, not the object, so the address stays good.
        engine::Text* text = nullptr;
        Add("Label", [&](engine::GameObject& o) {
            text = &o.AddComponent<engine::Text>();
            auto& label = o.AddComponent<LocalizedUIText>();
            label.prefix = prefix;
            label.localisedText.localisationID = id;
            label.suffixe = suffix;
            label.caseMode = mode;
        });
        return text->GetText();
    }

    // Adds a scene of one label (and a Language first when `withLanguage`).
    void LabelScene(const std::string& name, bool withLanguage) {
        // The flag is captured by value because the build list keeps the lambda and runs it when
        // the scene is loaded, after this call has returned.
        Scene(name, [withLanguage](Roots& roots) {
            engine::GameObject& label = Root(roots, "Label");
            label.AddComponent<engine::Text>();
            label.AddComponent<LocalizedUIText>().localisedText.localisationID = "play";
            // The Language's root comes after the label's, so a label in the chosen language shows
            // that root order does not decide which is created first.
            if (withLanguage) Root(roots, "Language").AddComponent<Language>();
        });
    }
    // Looks the label up afresh on each call, because each scene made by LabelScene brings its own
    // object named "Label".
    std::string SceneLabelText() {
        return rt().GetWorld().Find("Label")->GetComponent<engine::Text>()->GetText();
    }
};

struct CasingCase {
    // Becomes the end of the test's name through the generator below, so it must be unique and
    // hold only letters, digits and underscores.
    const char* name;
    const char* prefix;
    const char* id;
    const char* suffix;
    ECaseMode mode;
    const char* expected;
};

class LabelCasing : public LocalizedLabels, public ::testing::WithParamInterface<CasingCase> {};

TEST_P(LabelCasing, AppliesToTheJoinedText) {
    const CasingCase& c = GetParam();
    // Must come before UiLabel: a label takes its text while it is created, and with no selection
    // it would show English.
    kit::Localization::SetSelectedLanguageCode("fr");
    EXPECT_EQ(UiLabel(c.id, c.prefix, c.suffix, c.mode), c.expected);
}

// The casing applies after joining: "Bravo : " + "Niveau terminé" + " !" becomes "BRAVO : NIVEAU
// TERMINÉ !". The accented letters matter, since é and É take two bytes in UTF-8 and casing of
// ASCII letters alone would leave them as they are. An unknown id stands in for its own text and
// is cased too, while an empty id adds nothing between prefix and suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelCasing,
    ::testing::Values(CasingCase{"None", "» ", "done", " «", ECaseMode::None, "» Niveau terminé «"},
                      CasingCase{"Upper", "Bravo : ", "done", " !", ECaseMode::ForceUpperCase,
                                 "BRAVO : NIVEAU TERMINÉ !"},
                      CasingCase{"LowerIncludesPrefixAndSuffix", "ÉTAPE ", "done", " FINIE",
                                 ECaseMode::ForceLowerCase, "étape niveau terminé finie"},
                      CasingCase{"UpperOfAnUnknownIdShowsTheId", "", "missing_id", "",
                                 ECaseMode::ForceUpperCase, "MISSING_ID"},
                      CasingCase{"EmptyId", "[", "", "]", ECaseMode::None, "[]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizedLabels, ATextMeshLabelUpperCasesOnlyWhenAsked) {
    kit::Localization::SetSelectedLanguageCode("fr");
    // Each pass adds a new object and sets `mesh` again, so the second check reads the second
    // label and not the first one.
    for (bool upper : {false, true}) {
        engine::TextMesh* mesh = nullptr;
        Add("Mesh", [&](engine::GameObject& o) {
            mesh = &o.AddComponent<engine::TextMesh>();
            auto& label = o.AddComponent<LocalizedTextMesh>();
            label.prefix = "« ";
            label.localisedText.localisationID = "done";
            label.suffix = " »";
            label.forceUpper = upper;
        });
        EXPECT_EQ(mesh->GetText(), upper ? "« NIVEAU TERMINÉ »" : "« Niveau terminé »");
    }
}

TEST_F(LocalizedLabels, LabelsBeforeTheFirstLanguageShowEnglishThenTheChoiceHolds) {
    // The scenes must be added after this call, because Launch replaces the runtime and its build
    // list with it. The French device alone changes nothing until a Language applies it.
    Launch(SystemLanguage::French);
    LabelScene("Title", false);
    LabelScene("Menu", true);
    LabelScene("Level", false);

    ASSERT_TRUE(rt().Boot("Title"));
    EXPECT_EQ(SceneLabelText(), "Play");  // nothing selected yet: the built-in "en"

    // The Language of a scene chooses before the scene's labels are created.
    rt().Scenes().LoadScene("Menu");
    Step();
    EXPECT_EQ(SceneLabelText(), "Jouer");

    // The selection outlives the scene that made it.
    rt().Scenes().LoadScene("Level");
    Step();
    EXPECT_EQ(SceneLabelText(), "Jouer");
}

TEST_F(LocalizedLabels, ALabelKeepsItsTextWhenTheLanguageChanges) {
    Launch(SystemLanguage::French);
    Language* language = nullptr;
    Add("Language", [&](engine::GameObject& o) { language = &o.AddComponent<Language>(); });
    ASSERT_EQ(UiLabel("play"), "Jouer");
    // Taken while only one object is named "Label"; the UiLabel call at the end adds a second, and
    // a lookup by name could not tell them apart.
    engine::Text* text = rt().GetWorld().Find("Label")->GetComponent<engine::Text>();
    language->SetSelectedLanguageCode("en");
    Step();
    EXPECT_EQ(text->GetText(), "Jouer");
    // A label created after the change reads "Play", so the change did take effect and the older
    // label kept its text because it is not refreshed.
    EXPECT_EQ(UiLabel("play"), "Play");
}

TEST_F(LocalizedLabels, ALabelWithoutItsTextElementSaysSoAndDoesNotCrash) {
    // The capture has to start before Add, since errors written while the components are created
    // would be missed otherwise.
    engine::LogCapture log;
    Add("Bare", [](engine::GameObject& o) {
        o.AddComponent<LocalizedUIText>().localisedText.localisationID = "play";
        o.AddComponent<LocalizedTextMesh>().localisedText.localisationID = "play";
    });
    Step();
    // The whole list is compared, so an error repeated during the frame would fail as well. The
    // order follows the order in which the components were added.
    EXPECT_EQ(Errors(log), (std::vector<std::string>{
                               "[KIV GAME KIT] :: LocalizedUIText on 'Bare' needs a Text on its "
                               "object",
                               "[KIV GAME KIT] :: LocalizedTextMesh on 'Bare' needs a TextMesh on "
                               "its object",
                           }));
}

}  // namespace localized_labels_test
