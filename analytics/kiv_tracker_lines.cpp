// Splitting event files into lines, and a strict JSON syntax check for each line.
#include "analytics/kiv_tracker_lines.h"

#include <cstdint>

namespace analytics {

namespace {

// Cuts the content of an event file at its newlines and keeps the pieces that are one complete
// JSON object, counting the others as skipped. The check is a recursive descent over a single read
// position: Value looks at the next character and hands over to the function for that kind of
// value, and Object and Array call Value again for their contents. A false result passes straight
// up to the caller and ends the check, so the position need not be restored after a failure. This
// constant bounds that recursion, so deeply nested input cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// A recursive-descent JSON syntax checker; it builds nothing.
class JsonChecker {
public:
    explicit JsonChecker(std::string_view text) : text_(text) {}

    bool IsSingleObject() {
        SkipSpace();
        // The brace is tested first because Value alone would also accept an array, a string or a
        // number.
        if (Peek() != '{' || !Value(0)) return false;
        SkipSpace();
        // Anything but white space after the object fails, so two objects on one line are refused.
        return pos_ == text_.size();
    }

private:
    // The '\0' at the end of the text matches no token, so callers can compare without a bounds
    // check. A real NUL byte looks the same, which is why loops ask AtEnd.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool AtEnd() const { return pos_ >= text_.size(); }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++pos_;
    }

    // Does not look at what follows the word: in "truex" it accepts "true", and the caller then
    // refuses the "x" where it expects a comma or a closing bracket.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    bool Value(int depth) {
        // The outermost object is checked at depth 0 and each bracket adds one. A number inside 64
        // open brackets is at depth 64 and passes; inside 65 it is refused.
        if (depth > kMaxDepth) return false;
        SkipSpace();
        switch (Peek()) {
            case '{': return Object(depth + 1);
            case '[': return Array(depth + 1);
            case '"': return String();
            case 't': return Literal("true");
            case 'f': return Literal("false");
            case 'n': return Literal("null");
            // Also takes every character that starts no value; Number refuses it unless it is a
            // minus or a digit.
            default: return Number();
        }
    }

    bool Object(int depth) {
        ++pos_;  // '{'
        SkipSpace();
        if (Peek() == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            // After a comma the loop comes back here and insists on a quote, so {"a":1,} is
            // refused. Keys are not compared, so duplicates pass.
            if (Peek() != '"' || !String()) return false;
            SkipSpace();
            if (Peek() != ':') return false;
            ++pos_;
            if (!Value(depth)) return false;
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == '}') {
                ++pos_;
                return true;
            }
            return false;
        }
    }

    bool Array(int depth) {
        ++pos_;  // '['
        SkipSpace();
        if (Peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            // In [1,] the bracket after the comma reaches Value, which finds no number there and
            // fails.
            if (!Value(depth)) return false;
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == ']') {
                ++pos_;
                return true;
            }
            return false;
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsHex(char c) {
        return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool Digits() {
        const std::size_t start = pos_;
        while (!AtEnd() && IsDigit(Peek())) ++pos_;
        // False when no digit was read, which is how Number refuses "-", "1." and "1e".
        return pos_ > start;
    }

    bool Number() {
        if (Peek() == '-') ++pos_;
        // A leading zero stands alone: for "012" only the "0" is taken, and the caller then
        // stumbles over the "1".
        if (Peek() == '0') {
            ++pos_;
        } else if (!Digits()) {
            return false;
        }
        if (Peek() == '.') {
            ++pos_;
            if (!Digits()) return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            if (!Digits()) return false;
        }
        return true;
    }

    bool Hex4(std::uint32_t& value) {
        // Checked once for all four characters, as the loop reads text_ directly.
        if (pos_ + 4 > text_.size()) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            if (!IsHex(c)) return false;
            // Setting bit 0x20 turns 'A' to 'F' into lower case, so one formula serves both.
            // "00E9" gives 0, 0, 14 and then 14 * 16 + 9 = 233.
            value = value * 16 +
                    static_cast<std::uint32_t>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return true;
    }

    // After a backslash.
    bool Escape() {
        const char c = Peek();
        ++pos_;
        switch (c) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't': return true;
            case 'u': {
                std::uint32_t unit = 0;
                if (!Hex4(unit)) return false;
                if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate on its own
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                }
                return true;
            }
            default: return false;
        }
    }

    // One UTF-8 encoded character that does not start with an ASCII byte.
    bool Utf8Sequence() {
        // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
        const auto byte = [this](std::size_t at) { return static_cast<unsigned char>(text_[at]); };
        const unsigned char lead = byte(pos_);
        std::size_t length = 0;
        std::uint32_t min = 0;
        std::uint32_t cp = 0;
        // Starts at 0xC2 because 0xC0 and 0xC1 could only encode values below 0x80, which need one
        // byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            min = 0x80;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            min = 0x800;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            min = 0x10000;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (pos_ + length > text_.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned char next = byte(pos_ + i);
            if ((next & 0xC0) != 0x80) return false;
            // Each following byte adds six bits. E2 82 AC starts with 2, becomes 2 * 64 + 2 = 130
            // and then 130 * 64 + 44 = 8364, which is U+20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Refuses characters written longer than needed (E0 80 80 gives 0, below 0x800), values
        // past the Unicode range (F4 90 80 80 gives 0x110000) and encoded surrogates.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        pos_ += length;
        return true;
    }

    bool String() {
        ++pos_;  // opening quote
        while (!AtEnd()) {
            const auto c = static_cast<unsigned char>(Peek());
            if (c == '"') {
                ++pos_;
                return true;
            }
            // JSON wants control characters escaped, so a raw tab inside a string fails the line.
            if (c < 0x20) return false;
            if (c == '\\') {
                ++pos_;
                if (!Escape()) return false;
            } else if (c < 0x80) {
                ++pos_;
            } else if (!Utf8Sequence()) {
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

bool IsJsonObjectText(std::string_view text) { return JsonChecker(text).IsSingleObject(); }

// Four pieces such as {"a":1}, an empty one, xx and an unfinished {"b" give one line and a skipped
// count of 2. Content that ends in a newline leaves start at its size, so no unfinished piece is
// counted.
EventFileLines SplitEventFile(std::string_view content) {
    EventFileLines result;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            // The last piece has no "\n": its append never finished.
            ++result.skipped;
            break;
        }
        const std::string_view piece = content.substr(start, end - start);
        // Empty pieces are neither kept nor counted as skipped.
        if (!piece.empty()) {
            if (IsJsonObjectText(piece))
                result.lines.emplace_back(piece);
            else
                ++result.skipped;
        }
        start = end + 1;
    }
    return result;
}

}  // namespace analytics
