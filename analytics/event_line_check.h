// The check of one event line before it is posted: exactly the lines that the collector can
// take and store. The collector receives "[" + line + "]" and reads it with a strict parser,
// so a line passes when it is one JSON object in UTF-8 (white space around it allowed), with
// numbers within the range of a double, no member name twice in one object, at most
// kMaxEventLineDepth arrays and objects open at once (the event object counts as one), and no
// NUL byte or byte-order mark. Anything else would be refused by the collector at every retry.
#pragma once

#include <string_view>

namespace analytics {

// The collector refuses bodies nested deeper than 64 levels; its array around the line is one.
inline constexpr int kMaxEventLineDepth = 63;

// Safe from any thread.
bool IsEventLine(std::string_view line);

}  // namespace analytics
