// The diagnostic line writer.
#include "platform/diagnostics.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform {
namespace {

// The UI thread is the only caller (calls from other threads are not
// supported), so a plain pointer carries the scope.
const char* g_scope = nullptr;

}  // namespace

DiagnosticScope::DiagnosticScope(const char* name) noexcept : outer_(g_scope) { g_scope = name; }
DiagnosticScope::~DiagnosticScope() { g_scope = outer_; }

void Diagnose(const char* format, ...) noexcept {
    try {
        std::string line = "Skinor: ";
        if (g_scope) line.append(g_scope).append(": ");
        va_list args, again;
        va_start(args, format);
        va_copy(again, args);
        int n = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        if (n > 0) {
            size_t at = line.size();
            line.resize(at + size_t(n) + 1);
            std::vsnprintf(line.data() + at, size_t(n) + 1, format, again);
            line.resize(at + size_t(n));
        }
        va_end(again);
        ::OutputDebugStringA(line.c_str());
    } catch (...) {
        // Without memory for the line the failure goes unsaid; the call's
        // result still tells it.
    }
}

}  // namespace platform
