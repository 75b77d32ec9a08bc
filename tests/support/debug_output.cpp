// The debug-output listener.
#include "support/debug_output.h"

#include <windows.h>

namespace ts {
namespace {

// The exception handler gets no object pointer, so the lines sit in one static list that every
// DebugOutput shares; constructing a second listener empties it for the first too.
std::vector<std::string>& Captured() {
    static std::vector<std::string> lines;
    return lines;
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    // Parameters: the length with the terminating NUL, then the string.
    if (r->ExceptionCode == DBG_PRINTEXCEPTION_C && r->NumberParameters >= 2 &&
        r->ExceptionInformation[1]) {
        const char* s = reinterpret_cast<const char*>(r->ExceptionInformation[1]);
        size_t n = r->ExceptionInformation[0];
        // The length counts the NUL: "abc" arrives as 4 and 3 characters are stored. A length of 0
        // stores an empty line, where n - 1 would wrap round to a huge size.
        Captured().emplace_back(s, n > 0 ? n - 1 : 0);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

DebugOutput::DebugOutput() {
    Captured().clear();
    handler_ = ::AddVectoredExceptionHandler(1, &OnException);
}

DebugOutput::~DebugOutput() {
    if (handler_) ::RemoveVectoredExceptionHandler(handler_);
}

const std::vector<std::string>& DebugOutput::Lines() const { return Captured(); }

void DebugOutput::Clear() { Captured().clear(); }

std::string DebugOutput::Text() const {
    std::string s;
    for (const std::string& l : Captured()) s += "  " + l + "\n";
    return s;
}

}  // namespace ts
