// The layout of std::to_chars's shortest number text, for C++ libraries that lack the floating
// overloads (the browser build's): fixed or scientific notation, whichever is shorter (fixed on
// a tie), from the shortest round-trip digits that another formatter found.
#pragma once

#include <string>

namespace engine {

// `text` is a finite value's shortest round-trip text as fmt's "{}" writes it
// ([-]digits[.digits][e(+|-)XX]); `exact` is its integer part written out in full (fmt's
// "{:.0f}"), which fixed notation shows for a value too large to have digits after the point.
// Writes at `out` (64 characters at most) and returns the end of what was written.
char* LayoutShortest(char* out, const std::string& text, const std::string& exact);

}  // namespace engine
