// The browser build's stand-ins for what its standard library lacks.
#include "platform/core/compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using platform::ShortestText;
using platform::detail::ShortestTextPortable;

TEST(ShortestTextTest, KnownValues) {
    struct Case {
        double v;
        // Chooses the precision the text must survive. 0.1f held as a double is no longer 0.1, so
        // only with this flag are the digits "0.1" enough to read the value back.
        bool isFloat;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.1, false, "0.1"},
        {0.1f, true, "0.1"},
        {-2.5, false, "-2.5"},
        {100, false, "100"},
        {1e22, false, "1e+22"},
        {1e21, true, "1e+21"},
        {123456789.f, true, "123456792"},
        {1e-7, false, "1e-07"},
        {0.001, false, "0.001"},
        {5e-324, false, "5e-324"},
        {1.7976931348623157e308, false, "1.7976931348623157e+308"},
        {0, false, "0"},
        {-0.0, false, "-0"},
        {inf, false, "inf"},
        {-inf, true, "-inf"},
        {std::nan(""), false, "nan"},
        {1.0 / 3, false, "0.3333333333333333"},
        {1.0f / 3, true, "0.33333334"},
    };
    // The shorter of the plain and exponent forms is expected, and a tie goes to the plain one:
    // 0.001 and 1e-03 are both five characters. A large whole number in plain form shows its exact
    // stored value, hence 123456792.
    for (const Case& c : cases) EXPECT_EQ(ShortestTextPortable(c.v, c.isFloat), c.text) << c.text;
}

// Where the library has floating-point to_chars (the desktop), the portable form must
// write exactly what it writes, for any value.
template <class T>
void ExpectSameAsToChars(T v) {
    // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so
    // the conversion cannot run out of room.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero; the end pointer sets the length.
    std::string want(buf, res.ptr);
    EXPECT_EQ(ShortestTextPortable(v, sizeof(T) == sizeof(float)), want);
    EXPECT_EQ(ShortestText(v), want);
}

TEST(ShortestTextTest, SameAsToCharsForRandomBitPatterns) {
    // The fixed seed makes a failing value come up again on the next run.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Raw bits rather than a uniform real, so that very small and very large exponents turn up
        // as often as ordinary ones.
        uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) ExpectSameAsToChars(d);
        // Uses bits 16 to 47, which gives a float unrelated in value to the double above.
        uint32_t fbits = static_cast<uint32_t>(bits >> 16);
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        if (std::isfinite(f)) ExpectSameAsToChars(f);
        // Short decimals, where the plain form and ties between forms live.
        ExpectSameAsToChars(static_cast<double>(static_cast<int64_t>(bits % 2000001) - 1000000) /
                            std::pow(10.0, static_cast<int>(bits % 9)));
        // Covers 0 to about 99.999 in steps of a thousandth, for example 12345 becomes roughly
        // 12.345.
        ExpectSameAsToChars(static_cast<float>(bits % 100000) * 1e-3f);
    }
    for (double d : {1e15, 1e16, 1e17, 123456e10, 1e-5, 1.5e-5, 2e-4}) ExpectSameAsToChars(d);
}

}  // namespace
