// The shortest round-trip number text in the browser build, whose C++ library has no floating
// std::to_chars: fmt finds the shortest digits, laid out as std::to_chars would lay them out,
// so both builds write the same text for every value.
#include <fmt/format.h>

#include "platform/text/shortest_layout.h"
#include "platform/text/shortest_number.h"

namespace engine {

char* WriteShortest(char* out, double value) {
    return LayoutShortest(out, fmt::format("{}", value), fmt::format("{:.0f}", value));
}
char* WriteShortest(char* out, float value) {
    return LayoutShortest(out, fmt::format("{}", value), fmt::format("{:.0f}", value));
}

}  // namespace engine
