// Upper- and lower-casing of UTF-8 texts.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/text_case.h"

namespace text_case_test {

struct CaseCase {
    const char* text;
    const char* upper;
    const char* lower;
};

class TextCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(TextCase, MapsEveryLetterItKnowsAndNothingElse) {
    const CaseCase& c = GetParam();
    EXPECT_EQ(engine::ToUpper(c.text), c.upper);
    EXPECT_EQ(engine::ToLower(c.text), c.lower);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCase,
    ::testing::Values(CaseCase{"", "", ""}, CaseCase{"Level 01!", "LEVEL 01!", "level 01!"},
                      // French: accents, ligatures and the diaeresis on y.
                      CaseCase{"Niveau terminé", "NIVEAU TERMINÉ", "niveau terminé"},
                      CaseCase{"ÉCHEC à œuvre Ÿ ÿ ç", "ÉCHEC À ŒUVRE Ÿ Ÿ Ç", "échec à œuvre ÿ ÿ ç"},
                      // German sharp s has no single upper-case letter: it stays.
                      CaseCase{"Straße", "STRAßE", "straße"}, CaseCase{"Ωμέγα", "ΩΜΈΓΑ", "ωμέγα"},
                      CaseCase{"Привет", "ПРИВЕТ", "привет"},
                      // Letters outside the Basic Multilingual Plane (Deseret).
                      CaseCase{"\U00010428", "\U00010400", "\U00010428"},
                      // Symbols, digits and emoji have no case.
                      CaseCase{"1 + 2 = 3 \u2713 \U0001F600", "1 + 2 = 3 \u2713 \U0001F600",
                               "1 + 2 = 3 \u2713 \U0001F600"}));

TEST(TextCase, BytesThatAreNotUtf8PassThroughAndTheRestIsStillCased) {
    // A stray continuation byte, a truncated sequence, an overlong '/', a surrogate half.
    const std::string text = std::string("a\x80") + "b\xC3" + "c\xC0\xAF" + "d\xED\xA0\x80" + "é";
    const std::string upper = std::string("A\x80") + "B\xC3" + "C\xC0\xAF" + "D\xED\xA0\x80" + "É";
    EXPECT_EQ(engine::ToUpper(text), upper);
    // A sequence cut off by the end of the text.
    EXPECT_EQ(engine::ToUpper("x\xE2\x82"), "X\xE2\x82");
}

}  // namespace text_case_test
