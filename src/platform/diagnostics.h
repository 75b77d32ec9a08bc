// Diagnostics for script authors: one line per refused call or absorbed
// failure, written with OutputDebugStringA (a debugger or a debug-output
// viewer shows it on Windows; WINEDEBUG=+debugstr under Wine). Nothing is
// written on success, and nothing is formatted until a failure is written.
#pragma once

namespace platform {

// Names what runs now (an export, the window procedure) for the lines written
// meanwhile. Nests: an export called from a script callback inside another
// export's work names itself, and the outer name is back afterwards.
class DiagnosticScope {
public:
    explicit DiagnosticScope(const char* name) noexcept;
    ~DiagnosticScope();
    DiagnosticScope(const DiagnosticScope&) = delete;
    DiagnosticScope& operator=(const DiagnosticScope&) = delete;

private:
    const char* outer_;
};

// Writes "Skinor: <scope>: <message>", the message formatted as wsprintfA
// does (%d, %u, %X, %s; no floating point), up to 1024 characters.
void Diagnose(const char* format, ...) noexcept
    __attribute__((cold, format(ms_printf, 1, 2)));

// Inside a catch handler: writes "exception caught (<what>); <outcome>" for
// the exception being handled. One function for every catch site, so that
// each of them needs only a catch (...).
void DiagnoseCaughtException(const char* outcome) noexcept __attribute__((cold));

// A number with two decimals ("7.50", "-0.25"), written into `out`, for
// diagnostics; "?" for values that are not finite or too large.
const char* TwoDecimals(double value, char (&out)[24]) noexcept;

}  // namespace platform
