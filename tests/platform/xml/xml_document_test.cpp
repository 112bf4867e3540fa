// The XML reader: text content of elements, attributes, document order, and what a text that
// is not well-formed leaves behind.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/xml/xml_document.h"

namespace xml_document_test {

using engine::XmlDocument;
using engine::XmlElementText;

// One document with a single String element and the text it must yield. `what` also becomes the
// test's name, so it must stay unique among the cases once its punctuation is replaced.
struct TextCase {
    const char* what;
    const char* xml;
    const char* expected;
};

class XmlTextContent : public ::testing::TestWithParam<TextCase> {};

TEST_P(XmlTextContent, IsAllTheTextInsideTheElement) {
    const TextCase& c = GetParam();
    XmlDocument doc = XmlDocument::Parse(c.xml);
    // Stops here on a fault, and below on a wrong count, since found[0] would be out of range in
    // an empty result.
    ASSERT_TRUE(doc.Ok()) << doc.Fault();
    std::vector<XmlElementText> found = doc.ElementsNamed("String", "id");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, c.expected);
}

// The cases with a lone space and with a space between two children fail if the parser drops text
// made only of whitespace. In the entity case, 233 and hexadecimal E9 are the same character, so
// both spellings must give é.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlTextContent,
    ::testing::Values(
        TextCase{"plain", R"(<r><String id="a">Play</String></r>)", "Play"},
        TextCase{
            "entities and character references",
            R"(<r><String id="a">&lt;Tom &amp; &quot;Jerry&quot;&gt; &#233;t&#xE9;</String></r>)",
            "<Tom & \"Jerry\"> été"},
        TextCase{"markup removed, nested text kept in order",
                 R"(<r><String id="a">Tap <b>to <i>play</i></b>!</String></r>)", "Tap to play!"},
        TextCase{"CDATA", R"(<r><String id="a">a<![CDATA[<b> & c]]>d</String></r>)", "a<b> & cd"},
        TextCase{"not trimmed", "<r><String id=\"a\">  Level  </String></r>", "  Level  "},
        TextCase{"a lone space", "<r><String id=\"a\"> </String></r>", " "},
        TextCase{"whitespace between children kept",
                 "<r><String id=\"a\"><b>x</b> <b>y</b></String></r>", "x y"},
        TextCase{"comments are not text", "<r><String id=\"a\">a<!-- no -->b</String></r>", "ab"},
        TextCase{"empty element", R"(<r><String id="a"/></r>)", ""},
        TextCase{"UTF-8 as it stands", "<r><String id=\"a\">Niveau terminé</String></r>",
                 "Niveau terminé"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "UTF-8 as it stands"
        // becomes "UTF_8_as_it_stands". The cast is needed because isalnum is undefined for
        // negative char values.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(XmlDocument, ElementsComeInDocumentOrderAtAnyDepthWithTheirAttribute) {
    XmlDocument doc = XmlDocument::Parse(R"(<root>
        <String id="first">1</String>
        <group><other id="skip">x</other><String id="deep">2</String></group>
        <string id="lower">no</string>
        <String>no id</String>
        <String id="outer">A<String id="inner">B</String></String>
    </root>)");
    ASSERT_TRUE(doc.Ok()) << doc.Fault();
    std::vector<XmlElementText> found = doc.ElementsNamed("String", "id");
    // The five are first, deep, the one without an id, outer and inner. The lower-case "string"
    // and the "other" element do not match by name.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].attribute, std::optional<std::string>("first"));
    EXPECT_EQ(found[1].attribute, std::optional<std::string>("deep"));
    EXPECT_EQ(found[1].text, "2");
    // A missing attribute is reported as no value, which differs from an empty one, and the
    // element is still listed.
    EXPECT_EQ(found[2].attribute, std::nullopt);
    EXPECT_EQ(found[2].text, "no id");
    EXPECT_EQ(found[3].attribute, std::optional<std::string>("outer"));
    // The nested String counts twice: its B is part of the outer text, and it also has its own
    // entry after the outer one, in the order of the start tags.
    EXPECT_EQ(found[3].text, "AB");
    EXPECT_EQ(found[4].attribute, std::optional<std::string>("inner"));
}

// XML names are case-sensitive, so ID and Id are two separate attributes and neither answers a
// request for "id".
TEST(XmlDocument, AnAttributeNameIsExact) {
    XmlDocument doc = XmlDocument::Parse(R"(<r><String ID="a" Id="b">x</String></r>)");
    std::vector<XmlElementText> found = doc.ElementsNamed("String", "id");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].attribute, std::nullopt);
}

struct FaultCase {
    const char* what;
    const char* xml;
    const char* faultStart;  // the fault message starts with this
    // Counts elements whose start tag was reached, even if they never closed. In the mismatched
    // case b is cut off by the wrong end tag, yet 2 are kept.
    std::size_t entriesKept;
};

class XmlFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(XmlFault, IsDescribedWithItsPlaceAndKeepsWhatParsedBefore) {
    const FaultCase& c = GetParam();
    XmlDocument doc = XmlDocument::Parse(c.xml);
    EXPECT_FALSE(doc.Ok());
    // A search from the back limited to position 0 can match only at the start, so this is a
    // prefix test. Cases may therefore leave out the place, or stop before the column as the
    // mismatched one does.
    EXPECT_EQ(doc.Fault().rfind(c.faultStart, 0), 0u) << doc.Fault();
    EXPECT_EQ(doc.ElementsNamed("String", "id").size(), c.entriesKept);
}

// In the broken attribute case column 16 is the first character of the value, just after the
// opening quote in column 15. The element itself is still kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlFault,
    ::testing::Values(
        FaultCase{"empty", "", "No document element found (line 1, column 1)", 0},
        FaultCase{"not XML", "just words", "No document element found", 0},
        FaultCase{"mismatched end tag",
                  "<r>\n<String id=\"a\">A</String>\n<String id=\"b\">B</Strin>\n</r>",
                  "Start-end tags mismatch (line 3, column ", 2},
        FaultCase{"unclosed root", "<r><String id=\"a\">A</String>", "Start-end tags mismatch", 1},
        FaultCase{"broken attribute", "<r><String id=\"a>A</String></r>",
                  "Error parsing element attribute (line 1, column 16)", 1}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(XmlDocument, Utf16WithAByteOrderMarkIsRead) {
    // The literal is in the machine's own byte order, and the leading mark tells the parser which
    // one that is.
    const std::u16string text = u"\uFEFF<r><String id=\"a\">été</String></r>";
    // The length is passed in bytes, two per unit. Without it the string would end at the first
    // zero byte, and each ASCII character has one in UTF-16.
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    XmlDocument doc = XmlDocument::Parse(bytes);
    ASSERT_TRUE(doc.Ok()) << doc.Fault();
    std::vector<XmlElementText> found = doc.ElementsNamed("String", "id");
    ASSERT_EQ(found.size(), 1u);
    // The text comes back as UTF-8, whatever the encoding of the input.
    EXPECT_EQ(found[0].text, "été");
}

// With 100000 levels, a function that calls itself once per level could run out of stack. This
// covers parsing, collecting the text and destroying the document at the end of the test.
TEST(XmlDocument, DeepNestingDoesNotExhaustTheStack) {
    std::string xml = "<String id=\"deep\">";
    for (int i = 0; i < 100000; ++i) xml += "<b>";
    xml += "x";
    for (int i = 0; i < 100000; ++i) xml += "</b>";
    xml += "</String>";
    XmlDocument doc = XmlDocument::Parse(xml);
    ASSERT_TRUE(doc.Ok()) << doc.Fault();
    std::vector<XmlElementText> found = doc.ElementsNamed("String", "id");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "x");
}

}  // namespace xml_document_test
