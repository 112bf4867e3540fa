// The shortest round-trip number text from the standard library's std::to_chars.
#include "platform/text/shortest_number.h"

#include <charconv>

namespace engine {

char* WriteShortest(char* out, double value) { return std::to_chars(out, out + 64, value).ptr; }
char* WriteShortest(char* out, float value) { return std::to_chars(out, out + 64, value).ptr; }

}  // namespace engine
