// JSON escaping, UTF-8 repair and locale-independent number text for analytics records.
#include "analytics/json_text.h"

#include <charconv>
#include <cmath>

#include "platform/text/shortest_number.h"

namespace analytics::json {

namespace {

// Turns arbitrary bytes and numbers into text that can stand in a UTF-8 JSON line. The text
// functions all go through WalkUtf8, which splits the input into ASCII runs and multi-byte
// sequences and replaces ill-formed parts; they differ in what they do with the ASCII runs, which
// are escaped, stripped of line breaks or copied. Numbers go through std::to_chars, which ignores
// the locale. Output is appended to the caller's string, and no state is kept between calls.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Walks `text` and hands each run of ASCII bytes to `ascii` and each well-formed multi-byte
// sequence (or the replacement character in place of an ill-formed part) to `other`.
template <class Ascii, class Other>
void WalkUtf8(std::string_view text, Ascii ascii, Other other) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            std::size_t end = i + 1;
            while (end < n && static_cast<unsigned char>(text[end]) < 0x80) ++end;
            ascii(text.substr(i, end - i));
            i = end;
            continue;
        }
        int length = 0;
        // Only the second byte's range depends on the lead byte; later bytes are always 0x80 to
        // 0xBF.
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII
        // characters.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            low = 0xA0;  // no overlong forms
        } else if (lead == 0xED) {
            length = 3;
            high = 0x9F;  // no surrogates
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4;
            // A second byte below 0x90 would encode a character under U+10000, which has a shorter
            // form.
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        } else if (lead == 0xF4) {
            length = 4;
            high = 0x8F;  // nothing above U+10FFFF
        } else {
            // A byte that cannot start a sequence, such as a stray continuation byte or 0xFF, is
            // replaced on its own.
            other(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool wellFormed = true;
        for (int k = 1; k < length; ++k, ++j) {
            if (j >= n) {
                wellFormed = false;
                break;
            }
            const auto b = static_cast<unsigned char>(text[j]);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (b < lo || b > hi) {
                wellFormed = false;
                break;
            }
        }
        other(wellFormed ? text.substr(i, j - i) : kReplacement);
        // After a failure j stands on the byte that did not fit, which is then read afresh as a
        // lead: E2 82 41 gives one U+FFFD and then "A". j is at least i + 1, so the walk always
        // advances.
        i = j;
    }
}

// Appends an ASCII run with the characters that JSON strings cannot hold as they are escaped.
void AppendEscapedAscii(std::string& out, std::string_view run) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Start of the stretch not yet copied; plain characters are appended in blocks, when an escape
    // or the end of the run is reached.
    std::size_t plainFrom = 0;
    for (std::size_t k = 0; k < run.size(); ++k) {
        const char c = run[k];
        if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\') continue;
        out.append(run.data() + plainFrom, k - plainFrom);
        plainFrom = k + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out.push_back(kHex[(c >> 4) & 0xF]);
                out.push_back(kHex[c & 0xF]);
        }
    }
    out.append(run.data() + plainFrom, run.size() - plainFrom);
}

}  // namespace

void AppendString(std::string& out, std::string_view text) {
    // Room for the text and its two quotes; escapes and replacement characters can still make the
    // string grow.
    out.reserve(out.size() + text.size() + 2);
    out.push_back('"');
    WalkUtf8(
        text, [&out](std::string_view run) { AppendEscapedAscii(out, run); },
        [&out](std::string_view sequence) { out += sequence; });
    out.push_back('"');
}

std::string QuoteString(std::string_view text) {
    std::string out;
    AppendString(out, text);
    return out;
}

void AppendVerbatim(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    WalkUtf8(
        text,
        [&out](std::string_view run) {
            const std::size_t from = out.size();
            out += run;
            // Only the run just appended is scanned, so earlier content of out is untouched. Valid
            // JSON has raw line breaks only between tokens, where a space means the same; "\r\n"
            // becomes two spaces.
            for (std::size_t k = from; k < out.size(); ++k)
                if (out[k] == '\n' || out[k] == '\r') out[k] = ' ';
        },
        [&out](std::string_view sequence) { out += sequence; });
}

// Well-formed text comes back byte for byte equal, so a caller can compare the result with its
// input to learn whether anything was repaired.
std::string RepairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    WalkUtf8(
        text, [&out](std::string_view run) { out += run; },
        [&out](std::string_view sequence) { out += sequence; });
    return out;
}

void AppendInteger(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. to_chars writes no terminating zero; the end comes from result.ptr.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string IntegerText(std::int64_t value) {
    std::string out;
    AppendInteger(out, value);
    return out;
}

namespace {

template <class Float>
bool AppendShortest(std::string& out, Float value) {
    if (!std::isfinite(value)) return false;
    char buffer[64];
    out.append(buffer, engine::WriteShortest(buffer, value));
    return true;
}

template <class Float>
std::optional<std::string> ShortestText(Float value) {
    std::string out;
    if (!AppendShortest(out, value)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> NumberText(double value) { return ShortestText(value); }
// float has its own overload because widening would expose extra digits: 0.1f gives "0.1", but as
// a double it gives "0.10000000149011612".
std::optional<std::string> NumberText(float value) { return ShortestText(value); }
bool AppendNumber(std::string& out, double value) { return AppendShortest(out, value); }
bool AppendNumber(std::string& out, float value) { return AppendShortest(out, value); }

}  // namespace analytics::json
