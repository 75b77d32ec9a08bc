// Test support for the end-to-end tests: turns Windows' high-contrast mode on for the process
// that loads it, as SystemParametersInfoW reports it. Wine 8 always answers
// SPI_GETHIGHCONTRAST with the mode off and refuses SPI_SETHIGHCONTRAST, so the test script
// calls E2eHighContrastOn first and the include's own query then sees what Windows would
// show a user who turned the mode on.
#include <windows.h>

#include <cstdint>

namespace {

using SystemParametersInfoProc = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT);
SystemParametersInfoProc win32uParametersInfo = nullptr;

wchar_t scheme[] = L"High Contrast Black";

BOOL WINAPI HighContrastParametersInfo(UINT action, UINT param, PVOID data, UINT winIni) {
    if (action != SPI_GETHIGHCONTRAST) return win32uParametersInfo(action, param, data, winIni);
    auto* info = static_cast<HIGHCONTRASTW*>(data);
    if (!info || info->cbSize != sizeof(HIGHCONTRASTW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwFlags = HCF_HIGHCONTRASTON | HCF_AVAILABLE;
    info->lpszDefaultScheme = scheme;
    return TRUE;
}

}  // namespace

// user32's SystemParametersInfoW only hands the call to win32u (Windows and Wine alike):
// its first five bytes become a jump here, and every other action goes on to win32u.
extern "C" __declspec(dllexport) BOOL __stdcall E2eHighContrastOn() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    HMODULE win32u = GetModuleHandleW(L"win32u.dll");
    if (!user32 || !win32u) return FALSE;
    auto* entry = reinterpret_cast<uint8_t*>(GetProcAddress(user32, "SystemParametersInfoW"));
    win32uParametersInfo = reinterpret_cast<SystemParametersInfoProc>(
        GetProcAddress(win32u, "NtUserSystemParametersInfo"));
    if (!entry || !win32uParametersInfo) return FALSE;
    DWORD old = 0;
    if (!VirtualProtect(entry, 5, PAGE_EXECUTE_READWRITE, &old)) return FALSE;
    auto* target = reinterpret_cast<uint8_t*>(&HighContrastParametersInfo);
    entry[0] = 0xE9;  // jmp rel32
    const int32_t offset = static_cast<int32_t>(target - (entry + 5));
    CopyMemory(entry + 1, &offset, sizeof offset);
    VirtualProtect(entry, 5, old, &old);
    FlushInstructionCache(GetCurrentProcess(), entry, 5);
    return TRUE;
}
