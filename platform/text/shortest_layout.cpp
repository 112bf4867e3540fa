// Lays out the shortest digits of a number as std::to_chars does without a format.
#include "platform/text/shortest_layout.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace engine {

// Builds both the fixed and the scientific text of a number and copies out the shorter. The input
// is first reduced to significant digits plus a decimal exponent, so where its point or e stood no
// longer matters. Both candidates come from that pair, except that a whole number takes its fixed
// form from exact. No terminating zero is written.
char* LayoutShortest(char* out, const std::string& text, const std::string& exact) {
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    const std::size_t end = e == std::string::npos ? text.size() : e;
    std::string digits;
    int pointAfter = -1;  // digits before the decimal point
    for (std::size_t i = negative ? 1 : 0; i < end; ++i) {
        if (text[i] == '.')
            pointAfter = static_cast<int>(digits.size());
        else
            digits.push_back(text[i]);
    }
    if (pointAfter < 0) pointAfter = static_cast<int>(digits.size());
    int exponent = (e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1)) + pointAfter - 1;
    // The value is 0.d1d2d3... x 10^(exponent + 1); drop the zeros that carry no digit.
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        digits.assign(1, '0');
        exponent = 0;
    } else {
        // 0.001 arrives as digits 0001 with exponent 0; its three leading zeros make that digit 1
        // with exponent -3.
        exponent -= static_cast<int>(first);
        digits.erase(0, first);
        digits.erase(digits.find_last_not_of('0') + 1);
    }

    const std::string sign = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    std::string fixed = sign;
    if (exponent >= 0) {
        // Padding with zeros could misstate a large value's integer digits, so exact is used; it
        // carries its own sign, hence assigned, not appended.
        if (count <= exponent + 1)
            fixed = exact;
        else
            fixed += fmt::format(
                "{}.{}", std::string_view(digits).substr(0, static_cast<std::size_t>(exponent + 1)),
                std::string_view(digits).substr(static_cast<std::size_t>(exponent + 1)));
    } else {
        fixed += fmt::format("0.{:0>{}}{}", "", -exponent - 1, digits);
    }
    std::string scientific = fmt::format("{}{}", sign, digits.front());
    if (count > 1) scientific += fmt::format(".{}", std::string_view(digits).substr(1));
    scientific += fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));

    // 100000 becomes 1e+05, five characters against six, while 0.001 ties with 1e-03 and stays
    // fixed.
    const std::string& shortest = fixed.size() <= scientific.size() ? fixed : scientific;
    std::memcpy(out, shortest.data(), shortest.size());
    return out + shortest.size();
}

}  // namespace engine
