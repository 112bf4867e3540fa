// The XML reader: text content of elements, attributes, document order, what a text that is
// not well-formed (markup, references, bytes) leaves behind, and texts that share memory.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/xml/xml_document.h"

namespace xml_document_test {

using engine::XmlDocument;
using engine::XmlElementText;

// Feeds small XML texts to XmlDocument::Parse and checks what ElementsNamed then returns for the
// element name String and the attribute name id. One table holds well-formed texts with their
// exact decoded content; another holds faulty texts, for which Ok() is false, Fault() begins with
// a given message and a known number of elements remains. Single tests cover order, attribute
// names, UTF-16 input, shared text memory and deep nesting. A fault is reported through the
// document itself, so the same document can be queried after it.
struct TextCase {
    const char* what;
    const char* xml;
    const char* expected;
};

class XmlTextContent : public ::testing::TestWithParam<TextCase> {};

TEST_P(XmlTextContent, IsAllTheTextInsideTheElement) {
    const TextCase& c = GetParam();
    XmlDocument doc = XmlDocument::Parse(c.xml);
    ASSERT_TRUE(doc.Ok()) << doc.Fault();
    std::vector<XmlElementText> found = doc.ElementsNamed("String", "id");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, c.expected);
}

// Text is joined across child elements with no separator added and no space trimmed. In the
// references case &#233; and &#xE9; name the same character, since 0xE9 is 233, so the tail
// decodes to été. Markup characters inside a CDATA section count as plain text.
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
        // GoogleTest needs unique parameter names without spaces or punctuation, so "UTF-8 as it
        // stands" becomes UTF_8_as_it_stands; two descriptions that differ only in punctuation
        // would collide. The cast is needed because isalnum is undefined for the negative values a
        // plain char can hold.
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
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].attribute, std::optional<std::string>("first"));
    EXPECT_EQ(found[1].attribute, std::optional<std::string>("deep"));
    EXPECT_EQ(found[1].text, "2");
    // An element without the attribute is still listed, with an empty optional rather than an
    // empty string.
    EXPECT_EQ(found[2].attribute, std::nullopt);
    EXPECT_EQ(found[2].text, "no id");
    EXPECT_EQ(found[3].attribute, std::optional<std::string>("outer"));
    // Order follows the start tags, so outer precedes the element nested in it, and its text takes
    // in the nested B.
    EXPECT_EQ(found[3].text, "AB");
    EXPECT_EQ(found[4].attribute, std::optional<std::string>("inner"));
}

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
    // How many String elements are still returned after the fault. One whose content broke off can
    // count too: the mismatched end tag case gives 2 because its second String is kept.
    std::size_t entriesKept;
};

class XmlFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(XmlFault, IsDescribedWithItsPlaceAndKeepsWhatParsedBefore) {
    const FaultCase& c = GetParam();
    XmlDocument doc = XmlDocument::Parse(c.xml);
    EXPECT_FALSE(doc.Ok());
    // With start position 0, rfind can match only at the very beginning, so a case may give just
    // the first part of the message and leave out the place.
    EXPECT_EQ(doc.Fault().rfind(c.faultStart, 0), 0u) << doc.Fault();
    EXPECT_EQ(doc.ElementsNamed("String", "id").size(), c.entriesKept);
}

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
                  "Error parsing element attribute (line 1, column 16)", 1},
        // References pugixml would let through as they stand.
        FaultCase{"undeclared entity",
                  "<r>\n<String id=\"a\">A</String>\n<String id=\"b\">un &inconnu; deux</String>\n"
                  "<String id=\"c\">C</String>\n</r>",
                  "Undeclared entity &inconnu; (line 3, column 19)", 2},
        FaultCase{"bare ampersand", "<r><String id=\"a\">Tom & Jerry</String></r>",
                  "'&' that begins no reference (write &amp;) (line 1, column 23)", 1},
        FaultCase{"unterminated reference", "<r><String id=\"a\">&amp</String></r>",
                  "'&' that begins no reference", 1},
        FaultCase{"reference to a character XML forbids", "<r><String id=\"a\">a&#0;b</String></r>",
                  "Invalid character reference &#0;", 1},
        FaultCase{"surrogate reference", "<r><String id=\"a\">&#xD800;</String></r>",
                  "Invalid character reference &#xD800;", 1},
        FaultCase{"entity in an attribute",
                  "<r><String id=\"a\">A</String><String id=\"&x;\">B</String></r>",
                  "Undeclared entity &x;", 1},
        // Bytes that are not UTF-8 in a text read as UTF-8.
        FaultCase{"UTF-16 mark inside UTF-8 text",
                  "<r><String id=\"a\">A</String><String id=\"b\">\xFF\xFEx</String></r>",
                  "Invalid UTF-8 byte 0xFF (line 1, column 44)", 2},
        FaultCase{"overlong UTF-8", "<r><String id=\"a\">\xC0\xAF</String></r>",
                  "Invalid UTF-8 byte 0xC0", 1},
        FaultCase{"markup fault before a bad byte",
                  "<r><String id=\"a\">A</Strin><String id=\"b\">\xFF</String></r>",
                  "Start-end tags mismatch (line 1, column 22)", 1},
        FaultCase{"cut UTF-8 sequence", "<r><String id=\"a\">\xC3</String></r>",
                  "Invalid UTF-8 byte 0xC3", 1},
        // A UTF-16 byte-order mark before UTF-8 text.
        FaultCase{"UTF-16 mark before UTF-8 text",
                  "\xFF\xFE<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r><String "
                  "id=\"a\">A</String></r>",
                  "The text begins with a UTF-16 byte-order mark but is not UTF-16 XML: No "
                  "document element found",
                  0},
        FaultCase{"UTF-16 mark alone", "\xFF\xFE",
                  "The text begins with a UTF-16 byte-order mark but is not UTF-16 XML", 0}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(XmlDocument, Utf16WithAByteOrderMarkIsRead) {
    const std::u16string text = u"\uFEFF<r><String id=\"a\">été</String></r>";
    // The length is passed in bytes, two per unit, because ASCII characters have a zero byte in
    // UTF-16 and a constructor without a length would stop at the first one.
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    XmlDocument doc = XmlDocument::Parse(bytes);
    ASSERT_TRUE(doc.Ok()) << doc.Fault();
    std::vector<XmlElementText> found = doc.ElementsNamed("String", "id");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "été");
}

TEST(XmlDocument, TextBeforeABadReferenceIsKeptAndNothingAfterIt) {
    XmlDocument doc = XmlDocument::Parse(
        "<r><String id=\"a\">un <b>deux</b> &inconnu; trois</String><String "
        "id=\"b\">B</String></r>");
    EXPECT_FALSE(doc.Ok());
    std::vector<XmlElementText> found = doc.ElementsNamed("String", "id");
    // Element b starts after the bad reference and is gone. The text of a ends with the space just
    // before that reference, eight bytes in all.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "un deux ");
}

// Each of thousands of nested elements has all the text below it, yet the texts share one copy
// of the character data, which is no larger than the document.
TEST(XmlDocument, NestedElementsShareTheirTextSoMemoryStaysLinear) {
    // With 100 characters at each of 8000 levels the document holds 800,000 characters of text. A
    // separate copy for each element would take 100 * (8000 + 7999 + ... + 1), about 3.2 billion
    // bytes.
    constexpr int kDepth = 8000;
    std::string xml;
    const std::string filler(100, 'x');
    for (int i = 0; i < kDepth; ++i) xml += fmt::format("<String id=\"s{}\">{}", i, filler);
    for (int i = 0; i < kDepth; ++i) xml += "</String>";
    ASSERT_GT(xml.size(), 900'000u);
    XmlDocument doc = XmlDocument::Parse(xml);
    ASSERT_TRUE(doc.Ok()) << doc.Fault();
    std::vector<XmlElementText> found = doc.ElementsNamed("String", "id");
    ASSERT_EQ(found.size(), static_cast<std::size_t>(kDepth));
    const std::shared_ptr<const std::string> data = doc.CharacterData();
    EXPECT_LE(data->size(), xml.size());
    // Element i contains the fillers of levels i to 7999: 800,000 characters for the outermost,
    // 400,000 for the middle one and 100 for the innermost.
    for (int i : {0, 1, kDepth / 2, kDepth - 1}) {
        const XmlElementText& e = found[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.attribute, std::optional<std::string>(fmt::format("s{}", i)));
        EXPECT_EQ(e.text.size(), filler.size() * static_cast<std::size_t>(kDepth - i));
    }
    // A text with its own copy would lie outside this buffer. Its end may equal the buffer's end,
    // as both point one past the last character.
    for (const XmlElementText& e : found) {
        ASSERT_GE(e.text.data(), data->data());
        ASSERT_LE(e.text.data() + e.text.size(), data->data() + data->size());
    }
}

// Code that called itself once per level would need 100,000 nested calls here, and the x at the
// bottom must still reach the String at the top.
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
