#pragma once
// TAMREL_TEST_ASAN is defined when the tests are built with
// AddressSanitizer, whose runtime keeps the address space and operator new
// to itself.

#if defined(__SANITIZE_ADDRESS__)
#define TAMREL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMREL_TEST_ASAN 1
#endif
#endif
