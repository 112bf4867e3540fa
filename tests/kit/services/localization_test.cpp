// Localization: look-ups with their fallbacks, the loading of language files (duplicates,
// broken files, missing folders) and the refusal of codes that are not plain language codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/services/localization.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "services_fixture.h"

namespace localization_test {

using kit::Localization;

// en and fr files, a root-level file, a folder outside the resource folder and a second
// folder inside it, so that a code escaping its folder would find texts.
class LocalizationFiles : public services_test::ServicesTest {
protected:
    // Each language has one id the other lacks, which makes fallbacks visible. The root file and
    // the "x" folder hold their own text for "play", so a code that leaves its folder would show
    // "ROOT" or "OUTSIDE" instead of failing quietly.
    LocalizationFiles() {
        Strings("en/menu.xml", {{"play", "Play"}, {"only_en", "Only in English"}});
        Strings("fr/menu.xml", {{"play", "Jouer"}, {"only_fr", "Seulement en français"}});
        Strings("zz_root.xml", {{"play", "ROOT"}, {"only_root", "Root text"}});
        assets.Write("x/strings.xml", "<r><String id=\"play\">OUTSIDE</String></r>");
    }
};

struct LookupCase {
    const char* name;
    const char* code;
    const char* id;
    const char* expected;
};

class LocalizationLookup : public LocalizationFiles,
                           public ::testing::WithParamInterface<LookupCase> {};

// The code is passed explicitly, so the selected language plays no part. For "only_en" in "fr",
// French misses and English answers; for "nowhere" both miss and the id itself comes back.
TEST_P(LocalizationLookup, FallsBackToEnglishThenToTheId) {
    const LookupCase& c = GetParam();
    engine::LogCapture log;
    EXPECT_EQ(Localization::GetString(c.id, c.code), c.expected);
    // A miss, or a language without files, is an ordinary result and writes no error line.
    EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizationLookup,
    ::testing::Values(LookupCase{"FrenchText", "fr", "play", "Jouer"},
                      LookupCase{"FrenchMissesEnglishHas", "fr", "only_en", "Only in English"},
                      LookupCase{"NoLanguageHasIt", "fr", "nowhere", "nowhere"},
                      LookupCase{"EnglishText", "en", "play", "Play"},
                      // The default misses: the id, no other language is asked.
                      LookupCase{"EnglishMissesFrenchHas", "en", "only_fr", "only_fr"},
                      // A code without files is an empty language.
                      LookupCase{"CodeWithoutFiles", "de", "play", "Play"},
                      LookupCase{"CodeWithoutFilesUnknownId", "de", "nowhere", "nowhere"},
                      // Codes and ids compare exactly.
                      LookupCase{"CodeIsCaseSensitive", "FR", "play", "Play"},
                      LookupCase{"IdIsCaseSensitive", "fr", "PLAY", "PLAY"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a code argument GetString uses the selected language. After the switch to "fr",
// "only_en" is still found through the English fallback.
TEST_F(LocalizationFiles, WithoutASelectionTheBuiltInEnglishIsUsed) {
    EXPECT_EQ(Localization::SelectedLanguageCode(), "en");
    EXPECT_EQ(Localization::DefaultLanguageCode(), "en");
    EXPECT_EQ(Localization::GetString("play"), "Play");

    Localization::SetSelectedLanguageCode("fr");
    EXPECT_EQ(Localization::GetString("play"), "Jouer");
    EXPECT_EQ(Localization::GetString("only_en"), "Only in English");
}

// The set default and the fallback language are two things. The set default marks a language whose
// misses end the search; the language searched after a miss remains the built-in "en".
TEST_F(LocalizationFiles, ASetDefaultChangesWhereTheFallbackStopsButNotTheFallbackLanguage) {
    Localization::SetDefaultLanguageCode("fr");
    EXPECT_EQ(Localization::DefaultLanguageCode(), "fr");
    // The selection without a set one is still the built-in "en", not the set default.
    EXPECT_EQ(Localization::SelectedLanguageCode(), "en");
    // A miss in the set default gives the id at once ...
    EXPECT_EQ(Localization::GetString("only_en", "fr"), "only_en");
    // ... while other languages still fall back to the built-in "en".
    EXPECT_EQ(Localization::GetString("only_en", "de"), "Only in English");
    // "en" is itself the end of the fallback, so the search does not go on to the set default
    // "fr", although that has the text.
    EXPECT_EQ(Localization::GetString("only_fr", "en"), "only_fr");
}

TEST_F(LocalizationFiles, ALanguageIsReadOnceAndKeptForTheRunAcrossSceneLoads) {
    // The scene is empty because only the load itself matters: it must not drop the languages
    // already read.
    rt().Scenes().AddToBuild("Next",
                             [] { return std::vector<std::unique_ptr<engine::GameObject>>{}; });
    EXPECT_EQ(Localization::GetString("play", "fr"), "Jouer");
    // Both the changed file and the added one are written after French was read, so neither may
    // show before the next run.
    Strings("fr/menu.xml", {{"play", "Changed"}});
    Strings("fr/later.xml", {{"late", "Later"}});
    rt().Scenes().LoadScene("Next");
    // One frame is stepped so that the requested load can take place before the look-ups are
    // repeated.
    rt().Step(1.0 / 60.0);
    EXPECT_EQ(Localization::GetString("play", "fr"), "Jouer");
    EXPECT_EQ(Localization::GetString("late", "fr"), "late");
    // The next run (and only that) reads the files again.
    Launch();
    EXPECT_EQ(Localization::GetString("play", "fr"), "Changed");
}

// Nothing that one run set or loaded reaches the next one: each starts from the built-in "en".
TEST_F(LocalizationFiles, EachRunStartsFromTheBuiltInState) {
    // Changes both codes and loads both languages, so that the launch has something of each kind
    // to forget.
    Localization::SetDefaultLanguageCode("fr");
    Localization::SetSelectedLanguageCode("fr");
    EXPECT_EQ(Localization::GetString("play"), "Jouer");
    EXPECT_EQ(Localization::GetString("play", "en"), "Play");
    Strings("en/menu.xml", {{"play", "Play again"}});
    Launch();
    EXPECT_EQ(Localization::DefaultLanguageCode(), "en");
    EXPECT_EQ(Localization::SelectedLanguageCode(), "en");
    // Proves two things at once: the selection is "en" again, and the English file was read anew
    // rather than kept from the earlier run.
    EXPECT_EQ(Localization::GetString("play"), "Play again");
}

// Uses plain TEST because the fixture would bring a runtime. Without one, a set code is not kept
// and no files are read, so even "play" gives its id.
TEST(LocalizationWithoutARuntime, ReadsTheBuiltInCodesKeepsNothingAndGivesTheIds) {
    // The test means nothing while a runtime exists, so it stops here if one is still current.
    ASSERT_EQ(engine::Runtime::TryCurrent(), nullptr);
    Localization::SetSelectedLanguageCode("fr");
    EXPECT_EQ(Localization::SelectedLanguageCode(), "en");
    EXPECT_EQ(Localization::DefaultLanguageCode(), "en");
    EXPECT_EQ(Localization::GetString("play"), "play");
}

TEST_F(LocalizationFiles, TheDefaultLanguageIsLoadedOnlyWhenALookUpMisses) {
    // This broken file works as a probe: its error line appears at the moment the English folder
    // is read.
    File("en/a_broken.xml", "<r><String id=\"x\">x</r>");
    engine::LogCapture log;
    EXPECT_EQ(Localization::GetString("play", "fr"), "Jouer");
    EXPECT_TRUE(Errors(log).empty());
    EXPECT_EQ(Localization::GetString("only_en", "fr"), "Only in English");
    EXPECT_EQ(Errors(log).size(), 1u);  // the broken English file, read now
}

// Files load in name order: a_first, b_second, menu. The first text for an id wins, both inside a
// file and between files.
TEST_F(LocalizationFiles, DuplicateIdsKeepTheFirstTextWithOneLineEach) {
    Strings("fr/a_first.xml", {{"dup", "Premier"}, {"dup", "Deuxième"}});
    Strings("fr/b_second.xml", {{"dup", "Troisième"}, {"play", "Encore"}});
    engine::LogCapture log;
    EXPECT_EQ(Localization::GetString("dup", "fr"), "Premier");
    EXPECT_EQ(Localization::GetString("play", "fr"), "Encore");  // b_second comes before menu
    // The three lines stand for "Deuxième" inside a_first, "Troisième" in b_second and "Jouer" in
    // menu.xml, in that order.
    EXPECT_EQ(Errors(log), (std::vector<std::string>{
                               "[KIV GAME KIT] Translation for dup in fr Already exist.",
                               "[KIV GAME KIT] Translation for dup in fr Already exist.",
                               "[KIV GAME KIT] Translation for play in fr Already exist.",
                           }));
}

// Entries completed before the fault are kept: "kept" is found although its file fails two lines
// further on.
TEST_F(LocalizationFiles, ABrokenFileIsReportedAndTheNextOneStillLoads) {
    // Sorted before menu.xml; its first entry parsed before the fault.
    File("fr/a_broken.xml",
         "<r>\n  <String id=\"kept\">Gardé</String>\n  <String id=\"cut\">Coupé</Strin>\n</r>");
    engine::LogCapture log;
    EXPECT_EQ(Localization::GetString("play", "fr"), "Jouer");
    EXPECT_EQ(Localization::GetString("kept", "fr"), "Gardé");
    ASSERT_EQ(Errors(log).size(), 1u);
    EXPECT_EQ(Errors(log)[0],
              "[KIV GAME KIT] Localization::LocalizedLanguage::Load. Error parsing a_broken Msg : "
              "Start-end tags mismatch (line 3, column 27)");
}

// Two files give one line each, in file order. The orphan text is dropped, while the entry after
// it in the same file still loads.
TEST_F(LocalizationFiles, AnEmptyFileIsAParseErrorAndAnEntryWithoutIdIsSkipped) {
    File("fr/a_empty.xml", "");
    File("fr/b_noid.xml", "<r><String>orphan</String><String id=\"ok\">Bien</String></r>");
    engine::LogCapture log;
    EXPECT_EQ(Localization::GetString("ok", "fr"), "Bien");
    const std::vector<std::string> errors = Errors(log);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              "[KIV GAME KIT] Localization::LocalizedLanguage::Load. Error parsing a_empty Msg : "
              "No document element found (line 1, column 1)");
    EXPECT_NE(errors[1].find("without an id in b_noid"), std::string::npos) << errors[1];
}

TEST_F(LocalizationFiles, FilesThatAreNotWellFormedAreReportedNotShownAsTheyStand) {
    struct Case {
        const char* what;
        std::string text;
        // Begins after the fixed part of the message, which the check below puts in front.
        const char* message;  // after "Error parsing a_bad Msg : "
        // The text of "kept", opened before the fault; nullptr: no such entry.
        const char* keptText;
    };
    // "kept" shows how far each file was read: its full text if the element closed before the
    // fault, an empty text if the fault lies inside it, and no entry if the parse never reached
    // it. In the first row "&" is the 53rd character. Take care when editing the hex escapes: a
    // following character from 0-9 or a-f would be read as part of them.
    const Case cases[] = {
        {"undeclared entity",
         "<r><String id=\"kept\">Gard\xC3\xA9</String><String id=\"bad\">&inconnu;</String>"
         "<String id=\"after\">A</String></r>",
         "Undeclared entity &inconnu; (line 1, column 53)", "Gardé"},
        {"UTF-16 mark inside UTF-8", "<r><String id=\"kept\">\xFF\xFEGard\xC3\xA9</String></r>",
         "Invalid UTF-8 byte 0xFF (line 1, column 22)", ""},
        {"UTF-16 mark before UTF-8",
         "\xFF\xFE<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r><String "
         "id=\"kept\">K</String></r>",
         "The text begins with a UTF-16 byte-order mark but is not UTF-16 XML: No document "
         "element found",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        File("fr/a_bad.xml", c.text);
        // Languages are read once per run, so without a new run the second case would still see
        // the first file's result.
        Launch();
        engine::LogCapture log;
        // The later file still loads; the broken one gives no entry past its fault.
        EXPECT_EQ(Localization::GetString("play", "fr"), "Jouer");
        // Without an entry the look-up returns the id, hence "kept" as the expected text for
        // nullptr.
        EXPECT_EQ(Localization::GetString("kept", "fr"), c.keptText ? c.keptText : "kept");
        EXPECT_EQ(Localization::GetString("after", "fr"), "after") << "nothing past the fault";
        EXPECT_EQ(Errors(log),
                  std::vector<std::string>{
                      std::string("[KIV GAME KIT] Localization::LocalizedLanguage::Load. Error "
                                  "parsing a_bad Msg : ") +
                      c.message});
    }
}

// Each element's text includes that of the elements nested in it, so s7990 covers ten levels (10 *
// 120 = 1200) and s0 all 8000 (960000). Separate copies would add up to 120 * (8000 * 8001 / 2),
// about 3.8 billion bytes. The depth also strains any parsing that recurses once per level.
TEST_F(LocalizationFiles, ThousandsOfNestedEntriesShareTheirFilesText) {
    constexpr int kDepth = 8000;
    std::string xml;
    const std::string filler(120, 'x');
    for (int i = 0; i < kDepth; ++i) xml += "<String id=\"s" + std::to_string(i) + "\">" + filler;
    for (int i = 0; i < kDepth; ++i) xml += "</String>";
    File("de/nested.xml", xml);
    EXPECT_EQ(Localization::GetString("s7999", "de"), filler);
    EXPECT_EQ(Localization::GetString("s7990", "de").size(), filler.size() * 10);
    EXPECT_EQ(Localization::GetString("s0", "de").size(), filler.size() * kDepth);
}

// The folder below "fr" is not part of the id: "end" is found without "screens".
TEST_F(LocalizationFiles, FilesOfOneLanguageMayLieInSubFolders) {
    Strings("fr/screens/end.xml", {{"end", "Fin"}});
    EXPECT_EQ(Localization::GetString("end", "fr"), "Fin");
}

struct EscapeCase {
    const char* name;
    const char* code;
};

class LocalizationEscape : public LocalizationFiles,
                           public ::testing::WithParamInterface<EscapeCase> {};

// A refused code behaves like an empty language: "play" comes from English, and ids English lacks
// come back as they are.
TEST_P(LocalizationEscape, IsRefusedWithOneLineAndEnglishIsUsed) {
    const EscapeCase& c = GetParam();
    engine::LogCapture log;
    // Whatever the code would reach, the English text is shown and nothing else is read.
    EXPECT_EQ(Localization::GetString("play", c.code), "Play");
    // These two ids exist only in the root file and in "fr", so getting the id back shows that
    // neither place was read.
    EXPECT_EQ(Localization::GetString("only_root", c.code), "only_root");
    EXPECT_EQ(Localization::GetString("only_fr", c.code), "only_fr");
    const std::vector<std::string> errors = Errors(log);
    // Three look-ups with the same code give a single line, so the refusal is remembered and not
    // repeated for each call.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "[KIV GAME KIT] Localization::LocalizedLanguage::Load. Refused the language code \"" +
                  std::string(c.code) +
                  "\": a language code holds only letters, digits, '-' and '_'");
}

// The rows include paths that resolve to folders which exist, such as "en/../fr". The code is
// refused for its characters, whether or not the path leads anywhere.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizationEscape,
    ::testing::Values(EscapeCase{"Parent", "../x"}, EscapeCase{"UpAndOut", "en/../../etc"},
                      EscapeCase{"SiblingFolder", "en/../fr"}, EscapeCase{"Absolute", "/etc"},
                      EscapeCase{"Dot", "."}, EscapeCase{"Empty", ""},
                      EscapeCase{"Backslash", "fr\\.."}, EscapeCase{"Space", "fr "},
                      EscapeCase{"NonAscii", "fré"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the form is checked, not whether the language exists: "x1" passes. "é" fails because just
// ASCII letters count, and "en\n" because the whole text must match, including its end.
TEST(LocalizationCode, PlainLanguageTagsAreLanguageCodes) {
    for (const char* code : {"en", "fr", "pt-BR", "zh_Hant", "x1", "EN"})
        EXPECT_TRUE(Localization::IsLanguageCode(code)) << code;
    for (const char* code : {"", ".", "..", "en/x", "en.", "a b", "é", "en\n"})
        EXPECT_FALSE(Localization::IsLanguageCode(code)) << code;
}

// "é" and the Hebrew letters take two bytes each in UTF-8. Reversing bytes would swap the halves
// of each letter and leave invalid text.
TEST(LocalizationReverse, ReversesCharactersNotBytes) {
    EXPECT_EQ(Localization::Reverse(""), "");
    EXPECT_EQ(Localization::Reverse("abc"), "cba");
    EXPECT_EQ(Localization::Reverse("été !"), "! été");
    EXPECT_EQ(Localization::Reverse("שלום"), "םולש");
}

}  // namespace localization_test
