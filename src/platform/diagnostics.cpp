// The diagnostic line writer. It formats with user32's wvsprintfA, which the
// DLL imports anyway, instead of the C runtime's printf family, which would
// more than double the size of the DLL's own code.
#include "platform/diagnostics.h"

#include <windows.h>

#include <cstdarg>
#include <exception>

namespace platform {
namespace {

// The UI thread is the only caller (calls from other threads are not
// supported), so a plain pointer carries the scope.
const char* g_scope = nullptr;

}  // namespace

DiagnosticScope::DiagnosticScope(const char* name) noexcept : outer_(g_scope) { g_scope = name; }
DiagnosticScope::~DiagnosticScope() { g_scope = outer_; }

void Diagnose(const char* format, ...) noexcept {
    // wvsprintfA writes at most 1024 characters; a longer line is cut there.
    char line[1100];
    int n = ::wsprintfA(line, "Skinor: %s%s", g_scope ? g_scope : "", g_scope ? ": " : "");
    va_list args;
    va_start(args, format);
    char message[1025];
    ::wvsprintfA(message, format, args);
    va_end(args);
    ::lstrcpynA(line + n, message, int(sizeof line) - n);
    ::OutputDebugStringA(line);
}

void DiagnoseCaughtException(const char* outcome) noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Diagnose("exception caught (%s); %s", e.what(), outcome);
    } catch (...) {
        Diagnose("exception caught; %s", outcome);
    }
}

const char* TwoDecimals(double value, char (&out)[24]) noexcept {
    if (!(value > -1e9 && value < 1e9)) return "?";
    const bool negative = value < 0;
    const long long hundredths = (long long)((negative ? -value : value) * 100 + 0.5);
    ::wsprintfA(out, "%s%u.%02u", negative ? "-" : "", unsigned(hundredths / 100),
                unsigned(hundredths % 100));
    return out;
}

}  // namespace platform
