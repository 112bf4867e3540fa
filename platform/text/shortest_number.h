// The shortest text of a float or double that reads back to the same value, laid out as
// std::to_chars lays it out without a format: fixed or scientific notation, whichever is
// shorter (fixed on a tie). Finite values only; the buffer must hold 64 characters.
#pragma once

#include <cstddef>

namespace engine {

// Writes the text at `out` and returns the end of what was written.
char* WriteShortest(char* out, double value);
char* WriteShortest(char* out, float value);

}  // namespace engine
