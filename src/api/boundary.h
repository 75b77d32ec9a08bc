// The C boundary: every export runs its body with floating-point exceptions
// masked, names itself in the diagnostics written meanwhile, and turns any C++
// exception into its failure value and a diagnostic.
#pragma once

#include <type_traits>

#include "core/edit.h"
#include "input/window_proc.h"
#include "platform/diagnostics.h"
#include "platform/win32.h"

namespace api {

// A body that takes the shield can run host code (window procedures that its
// Win32 calls reach synchronously) with the host's control words through
// FpuShield::CallHost.
// What the call's edits invalidated is asked of the window manager once, when
// it ends, whichever way it ends.
template <typename R, typename F>
R Guarded(const char* name, R failure, F&& body) noexcept {
    platform::FpuShield fpu;
    platform::DiagnosticScope scope(name);
    struct Flush {
        ~Flush() {
            input::LookAgainAfterCalls();
            core::FlushEveryInvalidation();
        }
    } flush;
    try {
        if constexpr (std::is_invocable_v<F&, platform::FpuShield&>)
            return body(fpu);
        else
            return body();
    } catch (...) {
        platform::DiagnoseCaughtException("the call fails");
    }
    return failure;
}

// Boolean results are one byte, 1 for true.
constexpr uint8_t AsBool(bool b) noexcept { return b ? 1 : 0; }

}  // namespace api
