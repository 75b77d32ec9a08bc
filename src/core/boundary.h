// The C boundary: every export runs its body with floating-point exceptions
// masked and turns any C++ exception into its failure value.
#pragma once

#include "platform/win32.h"

namespace core {

template <typename R, typename F>
R Guarded(R failure, F&& body) noexcept {
    platform::FpuShield fpu;
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// Boolean results are one byte, 1 for true.
constexpr uint8_t AsBool(bool b) noexcept { return b ? 1 : 0; }

}  // namespace core
