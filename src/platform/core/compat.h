#pragma once
// What the browser toolchain's standard library (Emscripten's libc++ 13) lacks, in one
// place, so the rest of the code reads the same in both builds:
//   - the coroutine types: libc++ 13 has them only as <experimental/coroutine>;
//     `platform::coro` names whichever namespace holds them;
//   - the shortest text that reads back as the same float: libc++ 13 has no
//     floating-point std::to_chars.
#include <string>

#if __has_include(<coroutine>)
#include <coroutine>
namespace platform {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace platform {
namespace coro = std::experimental;
}
#endif

namespace platform {

// The shortest decimal text that parses back to exactly v, as std::to_chars(first, last, v)
// writes it: plain or scientific, whichever is shorter ("0.1", "1e+20", "-2.5", "inf").
std::string ShortestText(double v);
std::string ShortestText(float v);

namespace detail {
// The same text built with printf and strtod alone: what the browser build uses. Tests hold
// it against std::to_chars where the library has that.
std::string ShortestTextPortable(double v, bool isFloat);
}  // namespace detail

}  // namespace platform
