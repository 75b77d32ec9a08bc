// Memory samples: the busy blocks of every process heap (GDI+ and the C
// runtime allocate there) and the committed private pages of the process.
#include <vector>

#include "bench.h"

namespace bench {

MemorySample SampleMemory() {
    MemorySample s;
    DWORD n = ::GetProcessHeaps(0, nullptr);
    std::vector<HANDLE> heaps(n + 16);
    n = ::GetProcessHeaps(DWORD(heaps.size()), heaps.data());
    for (DWORD i = 0; i < n && i < heaps.size(); ++i) {
        if (!::HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY e{};
        while (::HeapWalk(heaps[i], &e))
            if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) s.heapBytes += e.cbData;
        ::HeapUnlock(heaps[i]);
    }
    MEMORY_BASIC_INFORMATION m{};
    for (uintptr_t a = 0x10000; a < 0x7FFF0000u;) {
        if (!::VirtualQuery(reinterpret_cast<void*>(a), &m, sizeof m)) break;
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) s.privateBytes += int64_t(m.RegionSize);
        uintptr_t next = reinterpret_cast<uintptr_t>(m.BaseAddress) + m.RegionSize;
        if (next <= a) break;
        a = next;
    }
    return s;
}

}  // namespace bench
