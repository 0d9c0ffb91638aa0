#pragma once
// ATELIER_ASAN is 1 in a build with AddressSanitizer: GCC says so with __SANITIZE_ADDRESS__,
// clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ATELIER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ATELIER_ASAN 1
#endif
#endif
#ifndef ATELIER_ASAN
#define ATELIER_ASAN 0
#endif
