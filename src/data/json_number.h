#pragma once
// Whole numbers read from JSON into 32-bit fields. The parser keeps a number above the
// signed 64-bit range as unsigned, and one beyond 64 bits as a double, and a plain
// get<int32_t>() wraps every one of them silently, so each kind is checked here.
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

enum class JsonInt { Ok, OutOfRange, NotAnInteger };

// An integer literal too long for 64 bits arrives as a double of at least this size.
constexpr double kBeyond64Bits = 9223372036854775808.0;

template <class Json>
JsonInt ReadInt32(const Json& v, int32_t& out) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (v.is_number_unsigned()) {
        uint64_t u = v.template get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) return JsonInt::OutOfRange;
        out = static_cast<int32_t>(u);
        return JsonInt::Ok;
    }
    if (v.is_number_integer()) {
        int64_t i = v.template get<int64_t>();
        if (i < lo || i > hi) return JsonInt::OutOfRange;
        out = static_cast<int32_t>(i);
        return JsonInt::Ok;
    }
    if (v.is_number_float() && std::fabs(v.template get<double>()) >= kBeyond64Bits)
        return JsonInt::OutOfRange;
    return JsonInt::NotAnInteger;
}

}  // namespace game
