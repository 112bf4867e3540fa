// XmlDocument: a read-only XML document. It parses a text and hands out the elements of one
// name with one attribute and their text content. A text that is not well-formed gives a
// document with a fault message; the document then holds what was parsed before the fault.
// Not well-formed includes a reference other than the five predefined entities and character
// references of XML characters (an undeclared entity, a bare '&'), a text read as UTF-8 that
// holds a byte sequence that is not UTF-8, and a text that begins with a UTF-16 byte-order
// mark but is not UTF-16 XML.
//
// The texts of the elements are views into one copy of the document's character data, so
// that nested elements share their text and memory stays linear in the document's size.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct XmlElementText {
    // The attribute's value; nullopt when the element does not have the attribute.
    std::optional<std::string> attribute;
    // All text inside the element and its descendants, in document order: markup removed,
    // entities and character references decoded, CDATA sections included, whitespace kept.
    // A view into the document's CharacterData.
    std::string_view text;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Parses `text` (UTF-8, UTF-16 or UTF-32, told apart by a byte-order mark or the first
    // characters). Never throws for malformed input: see Fault().
    static XmlDocument Parse(std::string_view text);

    bool Ok() const { return fault_.empty(); }
    // Empty when the text parsed, else what was wrong and where, for example
    // "Start-end tags mismatch (line 3, column 12)".
    const std::string& Fault() const { return fault_; }

    // Every element named `name` (exact, case-sensitive) anywhere in the document, in
    // document order (an element before the elements inside it). Their texts stay valid while
    // the document or a holder of its CharacterData lives.
    std::vector<XmlElementText> ElementsNamed(std::string_view name,
                                              std::string_view attribute) const;

    // All character data of the document in document order, which the element texts view.
    std::shared_ptr<const std::string> CharacterData() const { return characterData_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string fault_;
    std::shared_ptr<const std::string> characterData_;
};

}  // namespace engine
