#include "platform/core/compat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace detail {

std::string ShortestTextPortable(double v, bool isFloat) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return std::signbit(v) ? "-0" : "0";

    // The fewest significant digits that read back as v. printf rounds correctly, so the
    // first precision that round-trips gives the digits std::to_chars picks too.
    char sci[40];
    int maxDigits = isFloat ? 9 : 17;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
        bool same = isFloat ? std::strtof(sci, nullptr) == static_cast<float>(v)
                            : std::strtod(sci, nullptr) == v;
        if (same) break;
    }

    // sci is "-d.ddde-XX": split it into sign, digits and exponent.
    std::string text = sci;
    bool negative = text[0] == '-';
    size_t e = text.find('e');
    std::string mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;

    // Scientific as to_chars writes it: at least two exponent digits.
    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;

    std::string plain;
    int n = static_cast<int>(digits.size());
    if (exponent < 0) {
        plain = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
        // Every text of an integer this long is as short as the others, so the exact value
        // wins: 123456792 for the float 123456789, not 123456790.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(v));
        plain = whole;
    } else {
        const size_t whole = static_cast<size_t>(exponent) + 1;  // exponent >= 0 here
        plain = digits.substr(0, whole) + "." + digits.substr(whole);
    }
    // Ties go to the plain form.
    std::string best = plain.size() <= scientific.size() ? plain : scientific;
    return negative ? "-" + best : best;
}

}  // namespace detail

namespace {
template <class T>
std::string Shortest(T v) {
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
#else
    return detail::ShortestTextPortable(v, sizeof(T) == sizeof(float));
#endif
}
}  // namespace

std::string ShortestText(double v) {
    return Shortest(v);
}

std::string ShortestText(float v) {
    return Shortest(v);
}

}  // namespace platform
