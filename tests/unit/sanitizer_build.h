// Whether this test build runs under a sanitizer, which then owns the fault
// signals: tests that raise faults on purpose skip there.
#pragma once

#if defined(ORVANE_SANITIZED)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
