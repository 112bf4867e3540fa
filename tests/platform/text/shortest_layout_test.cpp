// The browser build's layout of shortest number texts against the standard library's
// std::to_chars, over awkward values and many random bit patterns.
#include "platform/text/shortest_layout.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// The value goes to the layout as two fmt texts, the shortest round-trip form and the whole number
// without a fraction. Float stays a template parameter because the shortest digits depend on the
// type: 0.1f gives 0.1, but widened to double it gives 0.10000000149011612.
template <class Float>
void ExpectSameAsToChars(Float value) {
    // std::to_chars writes no terminating null, so the returned end pointer is what bounds the
    // text.
    char expected[64];
    char* expectedEnd = std::to_chars(expected, expected + sizeof expected, value).ptr;
    char actual[64];
    char* actualEnd =
        engine::LayoutShortest(actual, fmt::format("{}", value), fmt::format("{:.0f}", value));
    // Comparing texts keeps -0.0 apart from 0.0. The hexadecimal form in the message shows the
    // failing value exactly, as widening a float loses nothing.
    ASSERT_EQ(std::string(expected, expectedEnd), std::string(actual, actualEnd))
        << fmt::format("{:a}", static_cast<double>(value));
}

TEST(ShortestLayout, AwkwardValuesReadAsToCharsWritesThem) {
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             3.0,
                             -2.5,
                             0.1,
                             0.3,
                             123.456,
                             0.000123,
                             1e-7,
                             100000.0,
                             1234567.0,
                             1e15,
                             1e16,
                             1e21,
                             123456789012345678.0,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest()};
    for (double v : values) {
        ExpectSameAsToChars(v);
        ExpectSameAsToChars(static_cast<float>(v));
    }
}

TEST(ShortestLayout, RandomBitPatternsReadAsToCharsWritesThem) {
    // The fixed seed repeats the same values on every run, so a failure can be reproduced.
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // An exponent of all ones means infinity or NaN, which is skipped here.
        if (std::isfinite(d)) ExpectSameAsToChars(d);
        const auto low = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &low, sizeof f);
        if (std::isfinite(f)) ExpectSameAsToChars(f);
        // Integers and short binary fractions, where fixed notation often wins.
        ExpectSameAsToChars(static_cast<double>(bits % 100000000));
        // Bits of 5 give 5 / 2^5 = 0.15625. The remainder is cast to int before the minus, since
        // negating it unsigned would wrap.
        ExpectSameAsToChars(
            std::ldexp(static_cast<double>(bits % 100000), -static_cast<int>(bits % 24)));
    }
}

}  // namespace
