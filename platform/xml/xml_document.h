// XmlDocument: a read-only XML document. It parses a text and hands out the elements of one
// name with one attribute and their text content. A text that is not well-formed gives a
// document with a fault message; the document then holds what was parsed before the fault.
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
    std::string text;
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
    // document order (an element before the elements inside it).
    std::vector<XmlElementText> ElementsNamed(std::string_view name,
                                              std::string_view attribute) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string fault_;
};

}  // namespace engine
