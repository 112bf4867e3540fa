// Hand-written JSON text pieces for analytics records: strings with their escapes, numbers in a
// form that is valid JSON whatever the device's regional settings, and nested object texts
// taken as they are.
//
// Text is UTF-8. Well-formed UTF-8 passes through unchanged (no \u escapes beyond the control
// characters); every ill-formed part (a stray continuation byte, a truncated sequence, an
// overlong form, an encoded surrogate, a code point above U+10FFFF) is replaced by U+FFFD, one
// replacement per maximal ill-formed subpart, so a record line is always valid UTF-8 and JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace analytics::json {

// Appends `text` between double quotes: the double quote and the backslash escaped by a
// backslash, line feed, carriage return and tab as \n, \r and \t, every other character
// below U+0020 as \u00xx (lower-case hexadecimal), ill-formed UTF-8 as U+FFFD.
void AppendString(std::string& out, std::string_view text);
std::string QuoteString(std::string_view text);

// Appends a nested object text as it stands, except that ill-formed UTF-8 becomes U+FFFD and
// a raw line feed or carriage return becomes a space, so the record stays one line.
void AppendVerbatim(std::string& out, std::string_view text);

// `text` with its ill-formed UTF-8 parts replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);

// Decimal text of a number with a point as decimal separator: integers in full, floating-point
// values in the shortest form that reads back to the same value ("0.1", "3", "1e+20"). Values
// that JSON cannot hold (NaN, infinities) give nullopt.
std::string IntegerText(std::int64_t value);
std::optional<std::string> NumberText(double value);
std::optional<std::string> NumberText(float value);
// The same texts appended to `out`; AppendNumber appends nothing and returns false for a value
// that JSON cannot hold.
void AppendInteger(std::string& out, std::int64_t value);
bool AppendNumber(std::string& out, double value);
bool AppendNumber(std::string& out, float value);

}  // namespace analytics::json
