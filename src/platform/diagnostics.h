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

// Writes "Skinor: <scope>: <message>", the message formatted as printf does.
void Diagnose(const char* format, ...) noexcept __attribute__((format(gnu_printf, 1, 2)));

}  // namespace platform
