// The loader notifications: trivial work only, under the loader lock.
#include <windows.h>

#include "api/lifecycle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        api::OnProcessAttach();
        break;
    case DLL_PROCESS_DETACH:
        // reserved is nil for FreeLibrary and non-nil at process exit, when
        // the windows go away with the process anyway.
        if (!reserved) api::OnFreeLibrary();
        break;
    default:
        break;
    }
    return TRUE;
}
