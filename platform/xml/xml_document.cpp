// XmlDocument on pugixml.
#include "platform/xml/xml_document.h"

#include <fmt/format.h>

#include <pugixml.hpp>

namespace engine {

namespace {

// 1-based line and column (in characters of a UTF-8 text) of a byte offset into the text.
std::string PlaceOfOffset(std::string_view text, std::ptrdiff_t offset) {
    std::size_t end = offset < 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(offset));
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

// The text of every character-data node under `element`, without recursion so that deeply
// nested input cannot exhaust the stack.
std::string TextContentOf(const pugi::xml_node& element) {
    std::string text;
    pugi::xml_node node = element.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        // Children come before siblings, which yields document order. A node without children
        // falls through to the climb below, which goes up until some ancestor has a next sibling.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != element && !node.next_sibling()) node = node.parent();
        // Reaching `element` again means its subtree is done. Going on to its sibling would
        // collect text from outside it.
        if (!node || node == element) break;
        node = node.next_sibling();
    }
    return text;
}

}  // namespace

struct XmlDocument::Impl {
    pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
// The destructor and moves are defaulted here because `unique_ptr<Impl>` needs the complete `Impl`
// to delete it.
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlDocument XmlDocument::Parse(std::string_view text) {
    XmlDocument document;
    // Whitespace-only text is kept, so text content is never trimmed.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    // load_buffer parses a copy of its own, so the document does not depend on `text` after this
    // call.
    pugi::xml_parse_result result =
        document.impl_->doc.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
    if (!result)
        document.fault_ =
            fmt::format("{} ({})", result.description(), PlaceOfOffset(text, result.offset));
    return document;
}

// Matches may nest: for `<a>x<a>y</a></a>` the name "a" gives "xy" and then "y".
std::vector<XmlElementText> XmlDocument::ElementsNamed(std::string_view name,
                                                       std::string_view attribute) const {
    if (!impl_) return {};  // moved from
    struct Collector : pugi::xml_tree_walker {
        std::string_view name;
        std::string attribute;
        std::vector<XmlElementText> found;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() != pugi::node_element || name != node.name()) return true;
            XmlElementText entry;
            // A missing attribute leaves the optional unset, while one that is present but empty
            // gives an empty string.
            if (pugi::xml_attribute a = node.attribute(attribute.c_str()))
                entry.attribute = a.value();
            entry.text = TextContentOf(node);
            found.push_back(std::move(entry));
            return true;
        }
    };
    Collector collector;
    collector.name = name;
    collector.attribute = std::string(attribute);
    impl_->doc.traverse(collector);
    // `found` is a member of a local, which return would copy without the explicit move.
    return std::move(collector.found);
}

}  // namespace engine
