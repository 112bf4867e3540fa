// Casing through the C library's wide-character mappings of the "C.UTF-8" locale, opened once
// for the process and never installed as the global locale. Where that locale is missing,
// only ASCII letters change case.
#include "platform/text/text_case.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

namespace engine {

namespace {

locale_t Utf8Locale() {
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return locale;
}

// Decodes one UTF-8 sequence at `text[i]`; the code point and its length, or length 0 for a
// byte that does not start a valid, shortest-form sequence.
struct DecodedUtf8 {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

DecodedUtf8 DecodeUtf8(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[i + k]); };
    const std::uint8_t b0 = byte(0);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 < 0x80) return {b0, 1};
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return {};
    }
    if (i + length > text.size()) return {};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, length};
}

void EncodeUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

template <class Map>
std::string MapCodePoints(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        DecodedUtf8 d = DecodeUtf8(text, i);
        if (d.length == 0) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        char32_t mapped = map(d.codePoint);
        // A mapping that would leave valid code points is not taken.
        if (mapped > 0x10FFFF || (mapped >= 0xD800 && mapped <= 0xDFFF)) mapped = d.codePoint;
        EncodeUtf8(mapped, out);
        i += d.length;
    }
    return out;
}

}  // namespace

std::string ToUpper(std::string_view text) {
    locale_t locale = Utf8Locale();
    return MapCodePoints(text, [locale](char32_t cp) -> char32_t {
        if (locale) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), locale));
        return cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp;
    });
}

std::string ToLower(std::string_view text) {
    locale_t locale = Utf8Locale();
    return MapCodePoints(text, [locale](char32_t cp) -> char32_t {
        if (locale) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), locale));
        return cp >= 'A' && cp <= 'Z' ? cp - 'A' + 'a' : cp;
    });
}

}  // namespace engine
