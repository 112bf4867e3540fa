// XmlDocument on pugixml. pugixml leaves references it does not know (an undeclared entity, a
// bare '&') as they stand and does not check UTF-8, so the reader decodes references itself
// and checks the bytes of a UTF-8 text; either fault ends the document where it stands.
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

bool StartsWithUtf16Mark(std::string_view text) {
    return text.size() >= 2 &&
           ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

// The offset of the first byte that is not part of a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points past U+10FFFF included), or npos.
std::size_t FirstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned lowest = 0x80;
        unsigned highest = 0xBF;  // bounds of the second byte
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) lowest = 0xA0;
            if (c == 0xED) highest = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) lowest = 0x90;
            if (c == 0xF4) highest = 0x8F;
        } else {
            return i;
        }
        if (i + length > text.size()) return i;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if (k == 1 ? (b < lowest || b > highest) : (b < 0x80 || b > 0xBF)) return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

bool IsXmlChar(unsigned long cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct Decoded {
    std::string text;  // up to the fault, when there is one
    std::string fault;
    std::size_t faultAt = 0;  // offset of the fault in the raw text
};

// The raw character data with its references replaced: the five predefined entities and
// decimal or hexadecimal character references of XML characters. Anything else after '&' is
// not well-formed.
Decoded DecodeReferences(std::string_view raw) {
    static constexpr std::pair<std::string_view, char> kPredefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    Decoded d;
    d.text.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t amp = raw.find('&', i);
        d.text.append(raw.substr(i, amp == std::string_view::npos ? raw.npos : amp - i));
        if (amp == std::string_view::npos) break;
        const std::size_t semi = raw.find(';', amp);
        const std::string_view name = semi == std::string_view::npos
                                          ? std::string_view()
                                          : raw.substr(amp + 1, semi - amp - 1);
        bool done = false;
        if (!name.empty() && name.front() == '#') {
            const bool hex = name.size() > 1 && name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned long cp = 0;
            bool ok = !digits.empty() && digits.size() <= 8;
            for (char ch : digits) {
                int v = -1;
                if (ch >= '0' && ch <= '9') v = ch - '0';
                if (hex && ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
                if (hex && ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
                if (v < 0) ok = false;
                if (ok) cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(v);
            }
            if (ok && IsXmlChar(cp)) {
                AppendUtf8(d.text, cp);
                done = true;
            } else {
                d.fault = fmt::format("Invalid character reference &{};", name);
            }
        } else if (!name.empty()) {
            for (const auto& [entity, ch] : kPredefined)
                if (name == entity) {
                    d.text += ch;
                    done = true;
                }
            if (!done) d.fault = fmt::format("Undeclared entity &{};", name);
        } else {
            d.fault = "'&' that begins no reference (write &amp;)";
        }
        if (!done) {
            d.faultAt = amp;
            return d;
        }
        i = semi + 1;
    }
    return d;
}

// The next node after `node` in document order, below `root` (the document).
pugi::xml_node NextInOrder(pugi::xml_node node) {
    if (node.first_child()) return node.first_child();
    while (node && !node.next_sibling()) node = node.parent();
    return node ? node.next_sibling() : pugi::xml_node();
}

// Removes `node` and every node after it in document order: its ancestors, opened before it,
// stay with what came before it.
void CutFrom(pugi::xml_node node) {
    pugi::xml_node parent = node.parent();
    while (pugi::xml_node next = node.next_sibling()) parent.remove_child(next);
    parent.remove_child(node);
    for (pugi::xml_node a = parent; a && a.type() != pugi::node_document; a = a.parent())
        while (pugi::xml_node next = a.next_sibling()) a.parent().remove_child(next);
}

bool IsCharacterData(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

}  // namespace

struct XmlDocument::Impl {
    pugi::xml_document doc;
};

XmlDocument::XmlDocument()
    : impl_(std::make_unique<Impl>()), characterData_(std::make_shared<std::string>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlDocument XmlDocument::Parse(std::string_view text) {
    XmlDocument document;
    pugi::xml_document& doc = document.impl_->doc;
    // Whitespace-only text is kept, so text content is never trimmed. References are decoded
    // below, where the ones pugixml would let through are faults.
    const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_escapes;
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);

    // A text read as UTF-8 must be UTF-8 throughout; what lies past a bad byte is not read.
    // pugixml does not look at the bytes, so where this first parse failed is where the markup
    // of the whole text first fails.
    const pugi::xml_parse_result whole = result;
    std::string byteFault;
    std::size_t bad = std::string_view::npos;
    if (result.encoding == pugi::encoding_utf8) {
        bad = FirstInvalidUtf8(text);
        if (bad != std::string_view::npos) {
            byteFault =
                fmt::format("Invalid UTF-8 byte 0x{:02X} ({})",
                            static_cast<unsigned char>(text[bad]), PlaceOfOffset(text, bad));
            result = doc.load_buffer(text.data(), bad, options, pugi::encoding_utf8);
        }
    }
    std::string parseFault;
    if (!result) {
        parseFault = result.description();
        if (result.encoding == pugi::encoding_utf8)
            parseFault += " (" + PlaceOfOffset(text, result.offset) + ")";
    }

    // Offsets into the text are those of pugixml's buffer only for a text read as UTF-8.
    const bool placesHold = result.encoding == pugi::encoding_utf8;
    std::string referenceFault;
    for (pugi::xml_node node = doc.first_child(); node;) {
        Decoded decoded;
        std::ptrdiff_t at = node.offset_debug();
        if (node.type() == pugi::node_pcdata) {
            decoded = DecodeReferences(node.value());
            if (decoded.fault.empty() || !decoded.text.empty())
                node.set_value(decoded.text.c_str());
        } else if (node.type() == pugi::node_element) {
            for (pugi::xml_attribute a = node.first_attribute(); a && decoded.fault.empty();
                 a = a.next_attribute()) {
                decoded = DecodeReferences(a.value());
                if (decoded.fault.empty()) a.set_value(decoded.text.c_str());
            }
        }
        if (!decoded.fault.empty()) {
            const std::ptrdiff_t place =
                at +
                static_cast<std::ptrdiff_t>(node.type() == pugi::node_pcdata ? decoded.faultAt : 0);
            referenceFault = placesHold && place >= 0
                                 ? fmt::format("{} ({})", decoded.fault, PlaceOfOffset(text, place))
                                 : decoded.fault;
            // The text before the reference stays, as a parser that stops there leaves it.
            if (node.type() == pugi::node_pcdata && !decoded.text.empty()) {
                pugi::xml_node next = NextInOrder(node);
                if (next) CutFrom(next);
            } else {
                CutFrom(node);
            }
            break;
        }
        node = NextInOrder(node);
    }

    // The first fault in the text is the one reported: a reference fault lies in what parsed,
    // so before a parse fault. A bad byte cut the text: the parse fault stands when the whole
    // text fails before that byte, else it comes from the cut.
    const bool parseFaultFirst =
        !parseFault.empty() &&
        (byteFault.empty() || (!whole && static_cast<std::size_t>(whole.offset) < bad));
    document.fault_ = !referenceFault.empty() ? referenceFault
                      : parseFaultFirst       ? parseFault
                                              : byteFault;
    if (!document.fault_.empty() && StartsWithUtf16Mark(text))
        document.fault_ = "The text begins with a UTF-16 byte-order mark but is not UTF-16 XML: " +
                          document.fault_;

    std::string data;
    for (pugi::xml_node node = doc.first_child(); node; node = NextInOrder(node))
        if (IsCharacterData(node)) data += node.value();
    document.characterData_ = std::make_shared<const std::string>(std::move(data));
    return document;
}

std::vector<XmlElementText> XmlDocument::ElementsNamed(std::string_view name,
                                                       std::string_view attribute) const {
    std::vector<XmlElementText> found;
    if (!impl_) return found;  // moved from
    const std::string attributeName(attribute);
    const std::string& data = *characterData_;
    // The character data of the document lies in document order in `data`, so the text of an
    // element is the stretch of it that its descendants add: one offset where it opens, one
    // where it closes. Open elements are tracked with an explicit stack, never by recursion.
    struct Open {
        pugi::xml_node element;
        std::size_t entry;
        std::size_t start;
    };
    std::vector<Open> open;
    std::size_t offset = 0;
    auto leave = [&](const pugi::xml_node& node) {
        if (open.empty() || open.back().element != node) return;
        const Open& o = open.back();
        found[o.entry].text = std::string_view(data).substr(o.start, offset - o.start);
        open.pop_back();
    };
    pugi::xml_node node = impl_->doc.first_child();
    while (node) {
        if (IsCharacterData(node)) {
            offset += std::char_traits<char>::length(node.value());
        } else if (node.type() == pugi::node_element && name == node.name()) {
            XmlElementText entry;
            if (pugi::xml_attribute a = node.attribute(attributeName.c_str()))
                entry.attribute = a.value();
            found.push_back(std::move(entry));
            open.push_back({node, found.size() - 1, offset});
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Leave the node, and its ancestors up to the first that has a next sibling.
        while (node && node.type() != pugi::node_document) {
            leave(node);
            if (node.next_sibling()) break;
            node = node.parent();
        }
        node = node && node.type() != pugi::node_document ? node.next_sibling() : pugi::xml_node();
    }
    return found;
}

}  // namespace engine
