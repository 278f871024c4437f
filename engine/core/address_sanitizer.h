#pragma once
// VARNOK_ADDRESS_SANITIZER is 1 in builds under the address sanitizer: GCC
// says so with a macro, clang only through a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define VARNOK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNOK_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VARNOK_ADDRESS_SANITIZER
#define VARNOK_ADDRESS_SANITIZER 0
#endif
