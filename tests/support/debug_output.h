// A debug-output listener: the lines the code under test writes with
// OutputDebugStringA.
#pragma once

#include <string>
#include <vector>

namespace ts {

// Collects every OutputDebugStringA line of this process while it lives.
// OutputDebugStringA raises DBG_PRINTEXCEPTION_C (on Windows and under Wine)
// for a debugger to see; a vectored handler sees it first and lets it go on to
// the system's own handler, which ends it.
class DebugOutput {
public:
    DebugOutput();
    ~DebugOutput();
    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;
    const std::vector<std::string>& Lines() const;
    void Clear();
    // The lines joined, one per row, for failure messages.
    std::string Text() const;

private:
    void* handler_ = nullptr;
};

}  // namespace ts
