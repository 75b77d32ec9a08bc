// The end-to-end tests' look inside a running Setup, from another process on
// the same Wine desktop: what a screen reader and the keyboard find there.
//
//   skinor-probe.exe controls <window class>
//
// finds the first visible top-level window of the class (TWizardForm, or a
// script's form class) and prints, one line each, in UTF-8:
//   top <hwnd> <x> <y> <width> <height> <text>
//   focus <hwnd>                        (the window that has the keyboard focus in
//                                        the window's thread; 0 for none)
//   control <depth> <hwnd> <parent> <class> <kind> <x> <y> <width> <height>
//           <visible> <enabled> <hidden-by-region> <tabstop> <text>
// for every descendant, depth first, in the order the window manager keeps
// them (the order accessibility clients walk). Positions are in the top
// window's client coordinates. <kind> is what a screen reader announces for a
// button (checkbox, radio, pushbutton, defpushbutton, groupbox, other) from
// its BS_ type, and "-" for windows that answer WM_GETDLGCODE without
// DLGC_BUTTON. <hidden-by-region> is 1 when the window or an ancestor below
// the top one has an empty window region (it never shows).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Utf8(const wchar_t* s) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? size_t(n - 1) : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return out;
}

std::string Text(HWND w) {
    wchar_t buf[512] = L"";
    // WM_GETTEXT across processes: the system marshals it.
    ::SendMessageTimeoutW(w, WM_GETTEXT, 512, LPARAM(buf), SMTO_ABORTIFHUNG, 2000, nullptr);
    buf[511] = 0;
    return Utf8(buf);
}

std::string ClassOf(HWND w) {
    wchar_t buf[256] = L"";
    ::GetClassNameW(w, buf, 256);
    return Utf8(buf);
}

const char* Kind(HWND w) {
    DWORD_PTR code = 0;
    if (!::SendMessageTimeoutW(w, WM_GETDLGCODE, 0, 0, SMTO_ABORTIFHUNG, 2000, &code)) return "-";
    if (!(code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)))
        return "-";
    switch (::GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return "checkbox";
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return "radio";
    case BS_PUSHBUTTON:
        return "pushbutton";
    case BS_DEFPUSHBUTTON:
        return "defpushbutton";
    case BS_GROUPBOX:
        return "groupbox";
    default:
        return "other";
    }
}

bool EmptyRegion(HWND w) {
    RECT box;
    return ::GetWindowRgnBox(w, &box) == NULLREGION;
}

void Controls(HWND top, HWND parent, int depth, bool hidden, int& budget) {
    for (HWND c = ::GetWindow(parent, GW_CHILD); c && budget > 0; c = ::GetWindow(c, GW_HWNDNEXT)) {
        --budget;
        const bool h = hidden || EmptyRegion(c);
        RECT r{};
        ::GetWindowRect(c, &r);
        ::MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
        const LONG style = ::GetWindowLongW(c, GWL_STYLE);
        std::printf("control %d %p %p %s %s %ld %ld %ld %ld %d %d %d %d %s\n", depth, (void*)c,
                    (void*)parent, ClassOf(c).c_str(), Kind(c), r.left, r.top, r.right - r.left,
                    r.bottom - r.top, ::IsWindowVisible(c) ? 1 : 0, ::IsWindowEnabled(c) ? 1 : 0,
                    h ? 1 : 0, (style & WS_TABSTOP) ? 1 : 0, Text(c).c_str());
        Controls(top, c, depth + 1, h, budget);
    }
}

struct Find {
    std::wstring cls;
    HWND found = nullptr;
};

BOOL CALLBACK FindTop(HWND w, LPARAM lp) {
    auto* f = reinterpret_cast<Find*>(lp);
    wchar_t buf[256] = L"";
    ::GetClassNameW(w, buf, 256);
    if (::IsWindowVisible(w) && f->cls == buf) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3 || std::wcscmp(argv[1], L"controls") != 0) {
        std::fprintf(stderr, "usage: skinor-probe controls <window class>\n");
        return 2;
    }
    Find f{argv[2]};
    ::EnumWindows(&FindTop, LPARAM(&f));
    if (!f.found) {
        std::printf("none\n");
        return 1;
    }
    RECT r{};
    ::GetClientRect(f.found, &r);
    POINT o{0, 0};
    ::ClientToScreen(f.found, &o);
    std::printf("top %p %ld %ld %ld %ld %s\n", (void*)f.found, o.x, o.y, r.right, r.bottom,
                Text(f.found).c_str());
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(GUITHREADINFO);
    HWND focus = nullptr;
    if (::GetGUIThreadInfo(::GetWindowThreadProcessId(f.found, nullptr), &gui)) focus = gui.hwndFocus;
    std::printf("focus %p\n", (void*)focus);
    int budget = 4096;
    Controls(f.found, f.found, 0, false, budget);
    return 0;
}
