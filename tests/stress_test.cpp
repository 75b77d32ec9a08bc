// A seeded random driver over the sixteen exports and the window messages of
// several host windows, once with the library linked in and once loaded as
// the DLL a host loads, checking invariants after every step; then a soak of
// build-and-teardown cycles whose GDI objects, handles and private memory are
// sampled. A failure prints its seed, cycle and step, so the run can be
// replayed.
//
// usage: stress_tests [--seed N] [--cycles N] [--steps N] [--soak N] [--quiet]
//                     [--trace CYCLE] [--measure-unload] [--measure-captions]
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "api/exports.h"
#include "api/lifecycle.h"
#include "core/registry.h"
#include "input/window_proc.h"
#include "platform/gdiplus.h"
#include "support/harness.h"

namespace {

using core::ClickProc;
using core::ShowProc;
using core::TCaptionColor;

struct Options {
    uint32_t seed = 1;
    int cycles = 36;   // random cycles, each with its windows and its teardown
    int steps = 250;   // random steps per cycle
    int soak = 120;    // build-and-teardown cycles of the soak
    bool quiet = false;
    int traceCycle = -1;  // prints every step of this cycle
    bool measureCaptions = false;
};
Options opt;

// ---------------------------------------------------------------------------
// Reporting

struct Where {
    uint32_t seed = 0;
    int cycle = -1, step = -1;
    const char* phase = "start";
    std::string action;
} where;
volatile LONG progress = 0;

void Report(const char* kind, const char* text) {
    std::printf("%s seed=%u phase=%s cycle=%d step=%d action=%s: %s\n", kind, where.seed,
                where.phase, where.cycle, where.step, where.action.c_str(), text);
    std::printf("replay: stress_tests --seed %u --cycles %d --steps %d --soak %d\n", where.seed,
                opt.cycles, opt.steps, opt.soak);
    std::fflush(stdout);
}

[[noreturn]] void Fail(const char* fmt, ...) {
    char text[600];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    Report("FAIL", text);
    ::ExitProcess(1);
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* e) {
    char text[120];
    std::snprintf(text, sizeof text, "unhandled exception 0x%08lx at %p",
                  e->ExceptionRecord->ExceptionCode, e->ExceptionRecord->ExceptionAddress);
    Report("CRASH", text);
    ::ExitProcess(3);
}

// A step that does not come back within a minute is a hang.
DWORD WINAPI Watchdog(void*) {
    LONG last = -1;
    int still = 0;
    for (;;) {
        ::Sleep(1000);
        LONG now = progress;
        still = now == last ? still + 1 : 0;
        last = now;
        if (still >= 60) {
            std::printf("HANG seed=%u phase=%s cycle=%d step=%d action=%s\n", where.seed,
                        where.phase, where.cycle, where.step, where.action.c_str());
            std::fflush(stdout);
            ::ExitProcess(4);
        }
    }
}

// ---------------------------------------------------------------------------
// Random numbers: splitmix64, the same sequence on every machine.

struct Rng {
    uint64_t s;
    uint32_t Next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
    int Below(int n) { return n <= 0 ? 0 : int(Next() % uint32_t(n)); }
    int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T, size_t N>
    const T& Pick(const T (&a)[N]) {
        return a[Below(int(N))];
    }
} rng{1};

// ---------------------------------------------------------------------------
// The host's floating-point words. The driver plays the host and runs with
// one of these pairs (changed now and then); floats reach the exports as raw
// bits, so the driver itself never loads one.

struct Words {
    uint16_t x87;
    uint32_t mxcsr;
};
const Words kWords[] = {{0x037F, 0x1F80}, {0x1332, 0x1900}, {0x1372, 0x1900}, {0x027F, 0x1F80}};
Words host{0x037F, 0x1F80};  // as it reads back

void SetHostWords(Words w) {
    ts::SetX87ControlWord(w.x87);
    ts::SetMxcsr(w.mxcsr);
    host = {ts::GetX87ControlWord(), w.mxcsr};
}

bool HostWordsNow() {
    return ts::GetX87ControlWord() == host.x87 && (ts::GetMxcsr() & 0xFFC0) == (host.mxcsr & 0xFFC0);
}

// Driver work that uses GDI+ itself (writing pictures) runs masked.
struct DriverWords {
    Words saved = host;
    DriverWords() { ts::SetX87ControlWord(0x037F), ts::SetMxcsr(0x1F80); }
    ~DriverWords() { SetHostWords(saved); }
};

// ---------------------------------------------------------------------------
// The library, linked in or loaded from Skinor.dll beside the program.

using AttachFn = uint8_t(__stdcall*)(HWND, uint8_t, int32_t);
using DetachFn = uint8_t(__stdcall*)(HWND);
using UninitFn = uint8_t(__stdcall*)();
using SetBGFn = uint8_t(__stdcall*)(HWND, const char*, int32_t, int32_t, int32_t, int32_t, uint8_t,
                                    uint8_t, uint32_t, HCURSOR);
using AddFn = int32_t(__stdcall*)(HWND, const char*, int32_t, int32_t, int32_t, int32_t, int32_t,
                                  int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t,
                                  HCURSOR);
using BoundsFn = uint8_t(__stdcall*)(HWND, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     int32_t, int32_t, uint8_t, uint8_t);
using IndexBoolFn = uint8_t(__stdcall*)(HWND, int32_t, uint8_t);
using GetCheckedFn = uint8_t(__stdcall*)(HWND, int32_t);
using PositionFn = uint8_t(__stdcall*)(HWND, int32_t, int32_t, int32_t);
using AlphaFn = uint8_t(__stdcall*)(HWND, int32_t, uint32_t);
using EventsFn = uint8_t(__stdcall*)(HWND, int32_t, ClickProc);
using ShowEventsFn = uint8_t(__stdcall*)(HWND, ShowProc);
using TextFn = uint8_t(__stdcall*)(HWND, int32_t, const char*, int32_t, int32_t, int32_t, int32_t,
                                   int32_t, int32_t, const char*, uint32_t, int32_t,
                                   const TCaptionColor*, uint8_t);
using ApplyFn = uint8_t(__stdcall*)(HWND);

struct Api {
    AttachFn Attach;
    DetachFn Detach;
    UninitFn Uninit;
    SetBGFn SetBG;
    AddFn Add;
    BoundsFn Bounds;
    IndexBoolFn Visible, SetChecked, Enabled;
    GetCheckedFn GetChecked;
    PositionFn Position;
    AlphaFn Alpha;
    EventsFn Events;
    ShowEventsFn ShowEvents;
    TextFn Text;
    ApplyFn Apply;
};

template <typename T, typename U>
T As(U f) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(f));
}

Api LinkedApi() {
    return Api{&::AttachSkinor,
               &::DetachSkinor,
               &::UninitSkinor,
               As<SetBGFn>(&::SetBGImage),
               As<AddFn>(&::AddImgToLayers),
               &::SetImgBounds,
               &::SetImgVisible,
               &::SetImgChecked,
               &::SetImgEnabled,
               &::GetImgChecked,
               &::SetImgPosition,
               As<AlphaFn>(&::SetImgAlpha),
               &::SetImgEvents,
               &::SetSkinorEvents,
               As<TextFn>(&::SetImgText),
               &::ApplyChanges};
}

bool LoadApi(HMODULE dll, Api& api) {
    auto p = [&](const char* name) {
        return reinterpret_cast<void*>(::GetProcAddress(dll, name));
    };
    api = Api{As<AttachFn>(p("AttachSkinor")),     As<DetachFn>(p("DetachSkinor")),
              As<UninitFn>(p("UninitSkinor")),     As<SetBGFn>(p("SetBGImage")),
              As<AddFn>(p("AddImgToLayers")),      As<BoundsFn>(p("SetImgBounds")),
              As<IndexBoolFn>(p("SetImgVisible")), As<IndexBoolFn>(p("SetImgChecked")),
              As<IndexBoolFn>(p("SetImgEnabled")), As<GetCheckedFn>(p("GetImgChecked")),
              As<PositionFn>(p("SetImgPosition")), As<AlphaFn>(p("SetImgAlpha")),
              As<EventsFn>(p("SetImgEvents")),     As<ShowEventsFn>(p("SetSkinorEvents")),
              As<TextFn>(p("SetImgText")),         As<ApplyFn>(p("ApplyChanges"))};
    const void* all[] = {(void*)api.Attach,  (void*)api.Detach,     (void*)api.Uninit,
                         (void*)api.SetBG,   (void*)api.Add,        (void*)api.Bounds,
                         (void*)api.Visible, (void*)api.SetChecked, (void*)api.Enabled,
                         (void*)api.GetChecked, (void*)api.Position, (void*)api.Alpha,
                         (void*)api.Events,  (void*)api.ShowEvents, (void*)api.Text,
                         (void*)api.Apply};
    for (const void* f : all)
        if (!f) return false;
    return true;
}

// ---------------------------------------------------------------------------
// The driver's state: the library in use, the windows, and the model of what
// the library must answer.

struct Model {
    bool attached = false;
    int layers = 0;
    bool buffer = false;  // a back buffer was made since attaching
    bool wide = false;    // a Unicode window, of HostProcW
};

struct Driver {
    Api api{};
    HMODULE dll = nullptr;  // loaded mode; nullptr when linked
    std::vector<HWND> windows;             // live host windows
    std::vector<HWND> dead;                // handle values of destroyed windows
    std::map<HWND, Model> model;           // by handle value
    std::vector<std::string> pictures;
    std::vector<int> pictureState;         // per picture: a Verdict
    std::vector<std::pair<HANDLE, size_t>> locks;  // pictures held open without sharing
    int depth = 0;                         // callbacks running
    bool unloaded = false;                 // a FreeLibrary this cycle
    bool showCheck = true;                 // the shown message must never reach a host window
    UINT shown = 0;
} d;

// What the random steps reached, so that a run shows it was not idle.
struct Counts {
    long clicks = 0, shows = 0, reentered = 0, hostMessages = 0, destroyedAttached = 0,
         unloadedAttached = 0, accepted = 0, refused = 0, wideTexts = 0, standIns = 0;
} counts;

// The callbacks as Inno Setup 7 makes them: thunks in one VirtualAlloc block
// whose address is the first callback made. The block is the host's; the
// library must never release it.
struct Thunks {
    uint8_t* block = nullptr;
    ClickProc click = nullptr;
    ShowProc show = nullptr;
} thunks;

bool Linked() { return d.dll == nullptr; }

// What every host window's own procedure checks and counts: host code, so it
// must see the host's words, and never the library's private notification.
void HostMessage(HWND w, UINT msg) {
    if (!HostWordsNow())
        Fail("own procedure got message 0x%04x with x87 0x%04x MXCSR 0x%04x, host has 0x%04x/0x%04x",
             msg, ts::GetX87ControlWord(), ts::GetMxcsr(), host.x87, host.mxcsr);
    if (d.showCheck && d.shown && msg == d.shown)
        Fail("the shown notification reached the own procedure of %p", (void*)w);
    ++counts.hostMessages;
    if (msg == WM_NCDESTROY) {
        if (d.model[w].attached) ++counts.destroyedAttached;
        for (size_t i = 0; i < d.windows.size(); ++i)
            if (d.windows[i] == w) {
                d.windows.erase(d.windows.begin() + long(i));
                d.dead.push_back(w);
                // The record dies with its window.
                d.model[w] = Model{};
                break;
            }
    }
}

LRESULT CALLBACK HostProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    HostMessage(w, msg);
    return ::DefWindowProcA(w, msg, wp, lp);
}

// The own procedure of Unicode windows: the host's forms are Unicode windows.
LRESULT CALLBACK HostProcW(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    HostMessage(w, msg);
    return ::DefWindowProcW(w, msg, wp, lp);
}

// A window's procedure as its character set gives it: GetWindowLongA of a
// Unicode window's wide procedure is a handle of a thunk, not the procedure.
LONG ProcOf(HWND w) {
    return ::IsWindowUnicode(w) ? ::GetWindowLongW(w, GWL_WNDPROC) : ::GetWindowLongA(w, GWL_WNDPROC);
}

LONG OwnProc(HWND w) {
    return reinterpret_cast<LONG>(d.model[w].wide ? &HostProcW : &HostProc);
}


HWND NewWindow() {
    int slot = int(d.windows.size() + d.dead.size()) % 4;
    DWORD style = rng.Chance(20) ? WS_POPUP | WS_CAPTION : WS_POPUP;
    const bool wide = rng.Chance(40);
    const int x = 40 + 300 * slot, y = 60 + 40 * slot, cx = rng.Range(120, 320), cy = rng.Range(90, 260);
    HWND w = wide ? ::CreateWindowExW(0, ts::WideWindowClass(HostProcW), L"stress", style, x, y, cx,
                                      cy, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr)
                  : ::CreateWindowExA(0, ts::WindowClass(HostProc), "stress", style, x, y, cx, cy,
                                      nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!w) Fail("CreateWindowEx failed: %lu", ::GetLastError());
    d.model[w] = Model{};
    d.model[w].wide = wide;
    if (rng.Chance(85)) ::ShowWindow(w, SW_SHOWNOACTIVATE);
    d.windows.push_back(w);
    return w;
}

bool IsSkinProc(LONG proc) {
    if (Linked()) return proc == reinterpret_cast<LONG>(&input::SkinWndProc);
    HMODULE owner = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<const char*>(proc), &owner);
    return owner == d.dll;
}

void CheckInvariants() {
    if (ts::IsFree(thunks.block)) Fail("the host's callback block was released");
    if (!HostWordsNow())
        Fail("the caller's words changed: x87 0x%04x MXCSR 0x%04x, host had 0x%04x/0x%04x",
             ts::GetX87ControlWord(), ts::GetMxcsr(), host.x87, host.mxcsr);
    for (HWND w : d.windows) {
        if (!::IsWindow(w)) Fail("window %p went away unnoticed", (void*)w);
        if (bool(::IsWindowUnicode(w)) != d.model[w].wide)
            Fail("window %p is %s a Unicode window", (void*)w, d.model[w].wide ? "no longer" : "now");
        LONG proc = ProcOf(w);
        bool skinned = IsSkinProc(proc);
        if (d.model[w].attached && !skinned) Fail("attached window %p lacks the skin's procedure", (void*)w);
        if (!d.model[w].attached && proc != OwnProc(w))
            Fail("window %p not attached but its procedure is 0x%08lx", (void*)w, proc);
    }
    if (Linked()) {
        for (auto& [h, m] : d.model)
            if (m.attached != (core::FindUI(h) != nullptr))
                Fail("registry and model disagree on %p (model %d)", (void*)h, int(m.attached));
        for (core::TSkinor* ui = core::Process().UIFirst; ui; ui = ui->Next) {
            if (!d.model[ui->Wnd].attached) Fail("a record for %p that nothing attached", (void*)ui->Wnd);
            if (int(ui->Layers.size()) != d.model[ui->Wnd].layers)
                Fail("%p has %d layers, model %d", (void*)ui->Wnd, int(ui->Layers.size()),
                     d.model[ui->Wnd].layers);
        }
    }
}

void Expect(bool ok, const char* what, long got) {
    if (!ok) Fail("%s returned %ld", what, got);
}

void ExpectBool(const char* what, uint8_t got, bool expected) {
    if (got > 1) Fail("%s returned %u, not a Boolean", what, unsigned(got));
    if (bool(got) != expected) Fail("%s returned %u, expected %d", what, unsigned(got), int(expected));
    ++(expected ? counts.accepted : counts.refused);
}

// ---------------------------------------------------------------------------
// Arguments

HWND Target() {
    int r = rng.Below(100);
    if (r < 84 && !d.windows.empty()) return d.windows[size_t(rng.Below(int(d.windows.size())))];
    if (r < 94 && !d.dead.empty()) return d.dead[size_t(rng.Below(int(d.dead.size())))];
    if (r < 97) return nullptr;
    return reinterpret_cast<HWND>(uintptr_t(0x7FFE0000u + rng.Below(4) * 2));
}

Model& M(HWND h) { return d.model[h]; }

int32_t IndexFor(HWND h) {
    int layers = M(h).layers;
    int r = rng.Below(100);
    if (r < 70 && layers > 0) return rng.Below(layers);
    if (r < 85) return -1;
    return rng.Pick({-3, -2, layers, layers + 1, 1 << 30});
}

bool ValidIndex(HWND h, int32_t i) { return M(h).attached && i >= -1 && i < M(h).layers; }

// Single arguments that no script means but any may pass: signalling NaNs
// (which raise invalid operation when loaded under the host's words, if
// anything loads them before the library masks), quiet NaNs, infinities,
// denormals and -0.
const uint32_t kOddSingles[] = {0x7F800001u, 0xFF800001u, 0x7FBFFFFFu, 0x7FC00000u, 0xFFC00000u,
                                0x7F800000u, 0xFF800000u, 0x00000001u, 0x807FFFFFu, 0x80000000u};

uint32_t AlphaBits() {
    const uint32_t bits[] = {0x3F800000u, 0x3F000000u, 0x00000000u, 0x3E800000u, 0x40000000u,
                             0xBF800000u, 0x7FC00000u, 0x7F800000u, 0xFF800000u};
    return rng.Chance(25) ? rng.Pick(kOddSingles) : rng.Pick(bits);
}

uint32_t FontSizeBits() {
    const uint32_t bits[] = {0x41100000u /*9*/, 0x41400000u /*12*/, 0x42000000u /*32*/,
                             0x00000000u,       0xC0A00000u /*-5*/, 0x7FC00000u,
                             0x7F800000u};
    return rng.Chance(25) ? rng.Pick(kOddSingles) : rng.Pick(bits);
}

HCURSOR CursorArg() {
    int r = rng.Below(4);
    if (r == 0) return ::LoadCursor(nullptr, IDC_HAND);
    if (r == 1) return ::LoadCursor(nullptr, IDC_ARROW);
    return nullptr;
}

// Whether a picture argument loads: a picture the driver wrote does, a
// deleted one does not, a truncated one or garbage may. A locked one may
// too: the library shares the copy it decoded of a file whose size and write
// time are unchanged, as long as an element holds it.
enum Verdict { kFails = 0, kLoads = 1, kMay = 2 };

struct PictureChoice {
    const char* path;
    int verdict;  // no picture at all counts as loading
};

PictureChoice PictureArg() {
    int r = rng.Below(100);
    if (r < 75) {
        size_t i = size_t(rng.Below(int(d.pictures.size())));
        int verdict = d.pictureState[i];
        for (auto& [f, locked] : d.locks)
            if (locked == i && verdict == kLoads) verdict = kMay;
        return {d.pictures[i].c_str(), verdict};
    }
    if (r < 90) return {"", kLoads};
    if (r < 95) return {nullptr, kLoads};
    return {"C:\\no\\such\\picture.png", kFails};
}

// ---------------------------------------------------------------------------
// Pictures on disk: strips of frames, replaced, truncated, deleted, filled
// with garbage and locked while the skin shows them.

void WritePicture(size_t i) {
    for (auto& [f, locked] : d.locks)
        if (locked == i) return;  // held without sharing: it cannot be written
    DriverWords masked;
    d.pictureState[i] = kLoads;
    int w = rng.Range(4, 120), frames = rng.Range(1, 8), fh = rng.Range(4, 60);
    uint32_t base = rng.Next() | 0xFF000000u;
    bool alpha = rng.Chance(30);
    std::string name = "stress-" + std::to_string(i) + ".png";
    ts::WritePng(name, w, fh * frames, [&](int x, int y) {
        uint32_t c = base ^ uint32_t((y / fh) * 0x00203040u);
        if (alpha && (x + y) % 3 == 0) c &= 0x40FFFFFFu;
        return c;
    });
}

void ChangePicture() {
    size_t i = size_t(rng.Below(int(d.pictures.size())));
    const std::string& path = d.pictures[i];
    int r = rng.Below(100);
    if (r < 35) {
        WritePicture(i);
    } else if (r < 50) {
        HANDLE f = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            ::SetFilePointer(f, rng.Range(0, 200), nullptr, FILE_BEGIN);
            ::SetEndOfFile(f);
            ::CloseHandle(f);
            if (d.pictureState[i] == kLoads) d.pictureState[i] = kMay;
        }
    } else if (r < 65) {
        if (::DeleteFileA(path.c_str())) d.pictureState[i] = kFails;
    } else if (r < 75) {
        d.pictureState[i] = kMay;
        std::string junk(size_t(rng.Range(0, 300)), '\0');
        for (char& c : junk) c = char(rng.Next());
        if (rng.Chance(50) && junk.size() > 8) std::memcpy(junk.data(), "\x89PNG\r\n\x1a\n", 8);
        DriverWords masked;
        ts::WriteBytes("stress-" + std::to_string(i) + ".png", junk);
    } else if (r < 90) {
        HANDLE f = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) d.locks.push_back({f, i});
    } else {
        for (auto& [f, locked] : d.locks) ::CloseHandle(f);
        d.locks.clear();
    }
}

// ---------------------------------------------------------------------------
// The exports, each checked against the model.

// A handle that names no window is refused.
void Attach(HWND h) {
    const bool window = h && ::IsWindow(h);
    uint8_t r = d.api.Attach(h, uint8_t(rng.Pick({0, 1, 0x100 + 1, 2})), rng.Pick({0, 0x00336699, -16, int32_t(0xFF00000F)}));
    ExpectBool("AttachSkinor", r, window);
    if (window && !M(h).attached) M(h) = Model{true, 0, false, M(h).wide};
}

void Detach(HWND h) {
    bool expected = M(h).attached;
    uint8_t r = d.api.Detach(h);
    ExpectBool("DetachSkinor", r, expected);
    M(h).attached = false;
}

void Uninit() {
    uint8_t r = d.api.Uninit();
    ExpectBool("UninitSkinor", r, true);
    for (auto& [h, m] : d.model) m.attached = false;
}

// A picture that does not load refuses the call and changes nothing.
void ExpectBackground(uint8_t r, bool attached, const PictureChoice& pic) {
    if (r > 1) Fail("SetBGImage returned %u, not a Boolean", unsigned(r));
    if (pic.verdict == kMay && attached) return;
    const bool expected = attached && pic.verdict == kLoads;
    if (bool(r) != expected)
        Fail("SetBGImage of \"%s\" (%s) returned %u, expected %d", pic.path ? pic.path : "(nil)",
             pic.verdict == kLoads ? "loads" : pic.verdict == kFails ? "does not load" : "may load",
             unsigned(r), int(expected));
    ++(expected ? counts.accepted : counts.refused);
}

// Sizes and places, now and then of elements far larger than any window or far
// outside it: only what the window shows is rendered, so each call stays
// bounded (Step's time bound).
int32_t Extent(int lo, int hi) {
    if (rng.Chance(6)) return rng.Pick({5000, 8000, 40000, 100000, 2147483647, -2147483647});
    return rng.Range(lo, hi);
}

int32_t Place(int lo, int hi) {
    if (rng.Chance(4)) return rng.Pick({-7000, -100000, 100000, int(0x80000000u), 2147483640});
    return rng.Range(lo, hi);
}

void SetBG(HWND h) {
    bool attached = M(h).attached;
    PictureChoice pic = PictureArg();
    uint8_t r = d.api.SetBG(h, pic.path, Place(-20, 100), Place(-20, 100), Extent(-5, 400),
                            Extent(-5, 300), uint8_t(rng.Below(4)), uint8_t(rng.Below(3)), AlphaBits(),
                            CursorArg());
    ExpectBackground(r, attached, pic);
    if (r && M(h).attached) M(h).buffer = true;
}

void Add(HWND h) {
    bool attached = M(h).attached;
    int expected = attached ? M(h).layers : -1;
    int32_t r = d.api.Add(h, PictureArg().path, Place(-30, 300), Place(-30, 240), Extent(-5, 160),
                          Extent(-5, 120), rng.Range(-10, 40), rng.Range(-10, 40), rng.Range(-5, 20),
                          uint8_t(rng.Below(4)), uint8_t(rng.Below(6)), uint8_t(rng.Below(3)),
                          uint8_t(rng.Chance(80)), AlphaBits(), CursorArg());
    Expect(r == expected, "AddImgToLayers", r);
    if (attached && M(h).attached) {
        M(h).layers++;
        M(h).buffer = true;
    }
}

void Bounds(HWND h) {
    int32_t i = IndexFor(h);
    bool expected = ValidIndex(h, i) && i >= 0;
    uint8_t r = d.api.Bounds(h, i, Place(-30, 300), Place(-30, 240), Extent(-5, 160),
                             Extent(-5, 120), rng.Range(-10, 40), rng.Range(-10, 40), rng.Range(-5, 20),
                             uint8_t(rng.Below(4)), uint8_t(rng.Below(6)));
    ExpectBool("SetImgBounds", r, expected);
    if (expected && M(h).attached) M(h).buffer = true;
}

void Setter(HWND h) {
    int32_t i = IndexFor(h);
    bool valid = ValidIndex(h, i);
    uint8_t r = 0;
    switch (rng.Below(6)) {
    case 0:
        ExpectBool("SetImgVisible", d.api.Visible(h, i, uint8_t(rng.Below(3))), valid);
        break;
    case 1:
        ExpectBool("SetImgChecked", d.api.SetChecked(h, i, uint8_t(rng.Below(3))), valid);
        break;
    case 2:
        ExpectBool("SetImgEnabled", d.api.Enabled(h, i, uint8_t(rng.Chance(70))), valid);
        break;
    case 3:
        ExpectBool("SetImgAlpha", d.api.Alpha(h, i, AlphaBits()), valid);
        break;
    case 4:
        ExpectBool("SetImgPosition",
                   d.api.Position(h, i, Place(-40, 300), Place(-40, 240)), valid && i >= 0);
        break;
    default:
        r = d.api.GetChecked(h, i);
        if (r > 1 || (!valid && r)) Fail("GetImgChecked returned %u", unsigned(r));
        break;
    }
}

void __stdcall OnClick(HWND w, int32_t index);
void __stdcall OnShow(HWND w);

void MakeThunks() {
    thunks.block = static_cast<uint8_t*>(
        ::VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!thunks.block) Fail("VirtualAlloc failed");
    auto thunk = [](uint8_t* at, const void* target) {  // mov eax, target; jmp eax
        at[0] = 0xB8;
        uint32_t t = uint32_t(reinterpret_cast<uintptr_t>(target));
        std::memcpy(at + 1, &t, 4);
        at[5] = 0xFF;
        at[6] = 0xE0;
    };
    thunk(thunks.block, reinterpret_cast<const void*>(&OnClick));
    thunk(thunks.block + 16, reinterpret_cast<const void*>(&OnShow));
    ::FlushInstructionCache(::GetCurrentProcess(), thunks.block, 32);
    thunks.click = reinterpret_cast<ClickProc>(thunks.block);
    thunks.show = reinterpret_cast<ShowProc>(thunks.block + 16);
}

// A new window as a script builds it: mostly attached, with a background and
// layers that call back.
void Populate(HWND w) {
    if (!rng.Chance(85)) return;
    Attach(w);
    if (rng.Chance(60)) ExpectBool("SetSkinorEvents", d.api.ShowEvents(w, thunks.show), true);
    if (rng.Chance(80)) {
        PictureChoice pic = PictureArg();
        uint8_t r = d.api.SetBG(w, pic.path, 0, 0, 400, 300, uint8_t(rng.Pick({1, 2})), 1, AlphaBits(),
                                CursorArg());
        ExpectBackground(r, true, pic);
        if (r) M(w).buffer = true;
        if (rng.Chance(60)) ExpectBool("SetImgEvents", d.api.Events(w, -1, thunks.click), true);
    }
    for (int n = rng.Range(0, 5); n-- > 0;) {
        int32_t i = d.api.Add(w, PictureArg().path, rng.Range(0, 250), rng.Range(0, 200), rng.Range(20, 90),
                              rng.Range(20, 60), 0, 0, 0, 1, uint8_t(rng.Below(5)), 1, uint8_t(rng.Chance(85)),
                              0x3F800000u, CursorArg());
        Expect(i == M(w).layers, "AddImgToLayers", i);
        M(w).layers++;
        M(w).buffer = true;
        if (rng.Chance(75)) ExpectBool("SetImgEvents", d.api.Events(w, i, thunks.click), true);
    }
}

void Events(HWND h) {
    int32_t i = IndexFor(h);
    if (rng.Chance(70)) {
        ClickProc cb = rng.Chance(85) ? thunks.click : nullptr;
        ExpectBool("SetImgEvents", d.api.Events(h, i, cb), ValidIndex(h, i));
    } else {
        ShowProc cb = rng.Chance(85) ? thunks.show : nullptr;
        ExpectBool("SetSkinorEvents", d.api.ShowEvents(h, cb), M(h).attached);
    }
}

void Text(HWND h) {
    int32_t i = IndexFor(h);
    TCaptionColor colors[8];
    for (auto& c : colors) c = {int32_t(rng.Next() & 0xFFFFFF), uint8_t(rng.Next()), {0, 0, 0}};
    const TCaptionColor* cp = rng.Chance(90) ? colors : nullptr;
    std::string text(size_t(rng.Pick({0, 1, 5, 20, 120})), 'x');
    for (char& c : text) c = char('a' + rng.Below(26));
    const char* font = rng.Pick<const char*>({"Liberation Sans", "No Such Face", "", nullptr});
    uint8_t r = d.api.Text(h, i, rng.Chance(90) ? text.c_str() : nullptr, rng.Range(-10, 50),
                           rng.Range(-10, 50), rng.Range(-5, 200), rng.Range(-5, 60), rng.Range(-1, 3),
                           rng.Range(-1, 3), font, FontSizeBits(), rng.Range(-1, 16), cp,
                           uint8_t(rng.Below(3)));
    ExpectBool("SetImgText", r, ValidIndex(h, i) && cp);
}

void Apply(HWND h) {
    uint8_t r = d.api.Apply(h);
    if (r > 1) Fail("ApplyChanges returned %u", unsigned(r));
    if (!M(h).attached && r) Fail("ApplyChanges succeeded on a window not attached");
    if (M(h).attached && M(h).buffer && !r) Fail("ApplyChanges failed with a back buffer made");
    if (r) M(h).buffer = true;
}

// Every odd Single in every Single argument, under both host words that
// unmask invalid operation, on an attached window, on nil and on a handle that
// names no window: whatever the seed picks, each run passes them all, to the
// linked library and to the DLL. The window goes when the sweep is done.
void OddSingles() {
    const Words saved = host;
    HWND w = NewWindow();
    Attach(w);
    TCaptionColor colors[8];
    for (auto& c : colors) c = {0x00FFFFFF, 255, {0, 0, 0}};
    const HWND unknown = reinterpret_cast<HWND>(uintptr_t(0x7FFE0002u));
    int gdi = 0;
    for (const Words& words : {kWords[1], kWords[2]}) {
        SetHostWords(words);
        for (HWND h : {w, HWND(nullptr), unknown}) {
            const bool attached = M(h).attached;
            for (uint32_t bits : kOddSingles) {
                char what[80];
                std::snprintf(what, sizeof what, "odd single 0x%08x on %p", unsigned(bits), (void*)h);
                where.action = what;
                PictureChoice pic = PictureArg();
                ExpectBackground(d.api.SetBG(h, pic.path, 0, 0, 200, 150, 1, 1, bits, nullptr),
                                 attached, pic);
                int32_t i = d.api.Add(h, PictureArg().path, 10, 10, 40, 30, 0, 0, 0, 1,
                                      uint8_t(rng.Below(5)), 1, 1, bits, nullptr);
                Expect(i == (attached ? M(h).layers : -1), "AddImgToLayers", i);
                if (attached) {
                    M(h).layers++;
                    M(h).buffer = true;
                }
                ExpectBool("SetImgAlpha", d.api.Alpha(h, i, bits), attached);
                ExpectBool("SetImgAlpha", d.api.Alpha(h, -1, bits), attached);
                for (int32_t index : {i, -1})
                    ExpectBool("SetImgText",
                               d.api.Text(h, index, "Go", 0, 0, 40, 30, 1, 1, "Liberation Sans", bits,
                                          rng.Below(16), colors, uint8_t(gdi++ % 2)),
                               attached);
                CheckInvariants();
            }
        }
    }
    Apply(w);
    SetHostWords(saved);
    ::DestroyWindow(w);
    CheckInvariants();
}

// ---------------------------------------------------------------------------
// Long captions: every run passes captions up to 70,000 characters at sizes up
// to the absurd, GDI+ and GDI, and bounds each call that lays one out. A call
// slower than kCaptionCallBound is a failure (a caption laid out whole under
// Wine took minutes); --measure-captions prints each call's time instead.

constexpr DWORD kCaptionCallBound = 2000;  // ms

struct LongCaption {
    const char* name;
    int length;           // characters
    int layerWidth, layerHeight;
    int textWidth, textHeight;  // rectangle at (0, 0); 0 is GDI+'s "no limit"
    int vAlign;
    uint32_t sizeBits;    // the font size's Single
    bool gdi;
    int lineEvery = 0;    // a line break every so many characters, 0 for none
    bool words = true;    // words and spaces, or one long word
    int textTop = 0;      // the rectangle's top; its height reaches the layer's bottom
    int style = 0;        // SetImgText's Style: 48 fits the caption (ellipsis and shrink)
};

const LongCaption kLongCaptions[] = {
    {"GDI+ 500 pt centred", 70000, 200, 44, 200, 44, 1, 0x43FA0000u, false},
    {"GDI+ 10 pt centred", 70000, 90, 30, 90, 30, 1, 0x41200000u, false},
    {"GDI+ 10 pt near", 70000, 90, 30, 90, 30, 0, 0x41200000u, false},
    {"GDI+ 10 pt far", 70000, 90, 30, 90, 30, 2, 0x41200000u, false},
    {"GDI+ 10 pt centred, one word", 70000, 90, 30, 90, 30, 1, 0x41200000u, false, 0, false},
    {"GDI+ 10 pt centred, short lines", 70000, 200, 44, 200, 44, 1, 0x41200000u, false, 30},
    {"GDI+ 10 pt centred, 600 x 400", 70000, 600, 400, 600, 400, 1, 0x41200000u, false},
    {"GDI+ 10 pt, no height limit", 70000, 200, 44, 200, 0, 1, 0x41200000u, false},
    {"GDI+ 10 pt, no width limit", 70000, 200, 44, 0, 44, 1, 0x41200000u, false},
    {"GDI+ 10 pt, no limit", 70000, 200, 44, 0, 0, 0, 0x41200000u, false},
    {"GDI+ 10 pt, 1 wide, from 100,000 above", 70000, 200, 44, 1, 100044, 0, 0x41200000u, false, 0,
     true, -100000},
    {"GDI+ 10 pt, 30 wide, from 100,000 above", 70000, 200, 44, 30, 100044, 0, 0x41200000u, false, 0,
     true, -100000},
    {"GDI+ 10 pt, 100 wide, from 100,000 above", 70000, 200, 44, 100, 100044, 1, 0x41200000u, false, 0,
     true, -100000},
    {"GDI+ 1 pt, 200 wide, from 100,000 above", 70000, 200, 44, 200, 100044, 0, 0x3F800000u, false, 0,
     true, -100000},
    {"GDI+ 10 pt, no limit, 1,000,000", 1000000, 200, 44, 0, 0, 0, 0x41200000u, false},
    {"GDI+ 10 pt centred, 1,000,000", 1000000, 200, 44, 200, 44, 1, 0x41200000u, false},
    {"GDI+ empty caption, 600 x 400", 0, 600, 400, 600, 400, 1, 0x41200000u, false},
    {"GDI+ 10 pt, 4 characters, 600 x 400", 4, 600, 400, 600, 400, 1, 0x41200000u, false},
    {"GDI+ 500 pt centred, 1000 x 700", 70000, 1000, 700, 1000, 700, 1, 0x43FA0000u, false},
    {"GDI+ 2000 pt, 600 x 400", 70000, 600, 400, 600, 400, 1, 0x44FA0000u, false},
    {"GDI+ 5000 pt, 600 x 400", 70000, 600, 400, 600, 400, 1, 0x459C4000u, false},
    {"GDI+ 20000 pt, 600 x 400", 70000, 600, 400, 600, 400, 1, 0x469C4000u, false},
    {"GDI+ 1e6 pt centred", 70000, 200, 44, 200, 44, 1, 0x49742400u, false},
    {"GDI+ 1e30 pt centred", 70000, 200, 44, 200, 44, 1, 0x7149F2CAu, false},
    {"GDI+ infinite size", 70000, 200, 44, 200, 44, 1, 0x7F800000u, false},
    {"GDI+ NaN size", 70000, 200, 44, 200, 44, 1, 0x7FC00000u, false},
    {"GDI+ 400 characters centred", 400, 200, 44, 200, 44, 1, 0x41200000u, false},
    {"GDI 10 pt", 70000, 90, 30, 90, 30, 1, 0x41200000u, true},
    {"GDI 10 pt, one word", 70000, 90, 30, 90, 30, 1, 0x41200000u, true, 0, false},
    {"GDI 500 pt", 70000, 200, 44, 200, 44, 1, 0x43FA0000u, true},
    {"GDI 5000 pt, 600 x 400", 70000, 600, 400, 600, 400, 1, 0x459C4000u, true},
    {"GDI 20000 pt, 600 x 400", 70000, 600, 400, 600, 400, 1, 0x469C4000u, true},
    {"GDI 1e6 pt", 70000, 200, 44, 200, 44, 1, 0x49742400u, true},
    {"GDI NaN size", 70000, 200, 44, 200, 44, 1, 0x7FC00000u, true},
    {"GDI+ 10 pt centred, fitted", 70000, 90, 30, 90, 30, 1, 0x41200000u, false, 0, true, 0, 48},
    {"GDI+ 10 pt, one word, fitted", 70000, 90, 30, 90, 30, 1, 0x41200000u, false, 0, false, 0, 48},
    {"GDI+ 10 pt, short lines, fitted", 70000, 200, 44, 200, 44, 1, 0x41200000u, false, 30, true, 0, 48},
    {"GDI+ 10 pt, short lines, no height, fitted", 70000, 200, 44, 200, 0, 1, 0x41200000u, false, 30, true, 0,
     48},
    {"GDI+ 10 pt, no width limit, fitted", 70000, 200, 44, 0, 44, 1, 0x41200000u, false, 0, true, 0, 48},
    {"GDI+ 500 pt centred, fitted", 70000, 200, 44, 200, 44, 1, 0x43FA0000u, false, 0, true, 0, 48},
    {"GDI 10 pt, fitted", 70000, 90, 30, 90, 30, 1, 0x41200000u, true, 0, true, 0, 48},
    {"GDI 500 pt, fitted", 70000, 200, 44, 200, 44, 1, 0x43FA0000u, true, 0, true, 0, 48},
};

std::string CaptionText(const LongCaption& c) {
    std::string t;
    t.reserve(size_t(c.length));
    uint32_t x = 12345;
    for (int i = 0; i < c.length; ++i) {
        x = x * 1103515245u + 12345u;
        if (c.lineEvery && i % c.lineEvery == c.lineEvery - 1) t += '\n';
        else if (c.words && (x >> 16) % 7 == 0 && !t.empty() && t.back() != ' ') t += ' ';
        else t += char('a' + (x >> 16) % 26);
    }
    return t;
}

// Runs one call, fails when it takes longer than the bound, and gives its time.
template <typename F>
DWORD TimedCall(const LongCaption& c, const char* call, F&& f) {
    const DWORD t0 = ::GetTickCount();
    f();
    const DWORD ms = ::GetTickCount() - t0;
    if (ms > kCaptionCallBound && !opt.measureCaptions)
        Fail("%s on the caption \"%s\" took %lu ms (bound %lu ms)", call, c.name, ms, kCaptionCallBound);
    return ms;
}

// A run takes the captions of small layers up to 70,000 characters, each call
// well under 0.1 s. The larger layers (whose frames cost more than their
// captions), the captions the library cuts, lines with no width limit and
// rectangles far above their layer (0.5 s a call) are measured only, which
// keeps the run's time.
bool EveryRun(const LongCaption& c) {
    return c.layerWidth * c.layerHeight <= 200 * 44 && c.length <= 70000 && c.textWidth > 0 &&
           c.textTop == 0;
}

// Each caption on a push button of its own window: set, a new frame (disabled),
// the kept one back, composed and painted, hovered.
void LongCaptions(bool print) {
    TCaptionColor colors[8];
    for (auto& col : colors) col = {0x00000000, 255, {0, 0, 0}};
    DWORD longest = 0;
    const char* longestWhat = "";
    if (print)
        std::printf("%-34s %10s %10s %10s %10s %10s %10s\n", "caption", "SetImgText", "disable",
                    "enable", "apply", "paint", "hover");
    for (const LongCaption& c : kLongCaptions) {
        if (!print && !EveryRun(c)) continue;
        where.action = std::string("long caption: ") + c.name;
        HWND w = NewWindow();
        ::ShowWindow(w, SW_SHOWNOACTIVATE);
        Attach(w);
        if (!M(w).attached) Fail("AttachSkinor failed for a long caption");
        int32_t i = d.api.Add(w, "", 0, 0, c.layerWidth, c.layerHeight, 0, 0, 0, 1, core::ikButton, 1, 1,
                              0x3F800000u, nullptr);
        Expect(i == 0, "AddImgToLayers", i);
        M(w).layers++;
        M(w).buffer = true;
        const std::string text = CaptionText(c);
        DWORD ms[6];
        ms[0] = TimedCall(c, "SetImgText", [&] {
            ExpectBool("SetImgText",
                       d.api.Text(w, i, text.c_str(), 0, c.textTop, c.textWidth, c.textHeight, 1, c.vAlign,
                                  "Liberation Sans", c.sizeBits, c.style, colors, c.gdi),
                       true);
        });
        ms[1] = TimedCall(c, "SetImgEnabled", [&] { ExpectBool("SetImgEnabled", d.api.Enabled(w, i, 0), true); });
        ms[2] = TimedCall(c, "SetImgEnabled", [&] { ExpectBool("SetImgEnabled", d.api.Enabled(w, i, 1), true); });
        ms[3] = TimedCall(c, "ApplyChanges", [&] { ExpectBool("ApplyChanges", d.api.Apply(w), true); });
        ms[4] = TimedCall(c, "WM_PAINT", [&] {
            ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        });
        ms[5] = TimedCall(c, "WM_MOUSEMOVE", [&] {
            ::SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(c.layerWidth / 2, c.layerHeight / 2));
        });
        for (DWORD m : ms)
            if (m >= longest) longest = m, longestWhat = c.name;
        if (print)
            std::printf("%-34s %10lu %10lu %10lu %10lu %10lu %10lu\n", c.name, ms[0], ms[1], ms[2], ms[3],
                        ms[4], ms[5]);
        CheckInvariants();
        ::DestroyWindow(w);
        CheckInvariants();
    }
    if (print) std::printf("longest call: %lu ms (%s); times in ms, GetTickCount\n", longest, longestWhat);
}

// What an ordinary caption costs: the mean of many SetImgText calls that each
// render a 120 x 40 button's frame with a four-letter caption; then fitted
// (Style 48: shrink and ellipsis), as is and as a translation twice too long.
void OrdinaryCaptions() {
    TCaptionColor colors[8];
    for (auto& col : colors) col = {0x00000000, 255, {0, 0, 0}};
    HWND w = NewWindow();
    Attach(w);
    int32_t i = d.api.Add(w, "", 0, 0, 120, 40, 0, 0, 0, 1, core::ikButton, 1, 1, 0x3F800000u, nullptr);
    Expect(i == 0, "AddImgToLayers", i);
    M(w).layers++;
    LARGE_INTEGER f, t0, t1;
    ::QueryPerformanceFrequency(&f);
    struct Ordinary {
        const char* text;
        int style;
    };
    for (Ordinary o : {Ordinary{"Next", 0}, Ordinary{"Next", 48}, Ordinary{"Installieren und beenden", 48}})
        for (int vAlign : {0, 1})
            for (bool gdi : {false, true}) {
                const int n = 300;
                ::QueryPerformanceCounter(&t0);
                for (int k = 0; k < n; ++k)
                    d.api.Text(w, i, o.text, 0, 0, 120, 40, 1, vAlign, "Liberation Sans", 0x41400000u, o.style,
                               colors, gdi);
                ::QueryPerformanceCounter(&t1);
                std::printf("ordinary caption (\"%s\", 12 pt, %s, %s%s): SetImgText %.3f ms, mean of %d\n",
                            o.text, gdi ? "GDI" : "GDI+", vAlign ? "centred" : "near",
                            o.style ? ", fitted" : "",
                            double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(f.QuadPart) / n, n);
            }
    ::DestroyWindow(w);
}

// ---------------------------------------------------------------------------
// Window messages

HWND LiveWindow() {
    if (d.windows.empty()) return nullptr;
    return d.windows[size_t(rng.Below(int(d.windows.size())))];
}

void Pointer(HWND w, UINT msg) {
    RECT rc{};
    ::GetClientRect(w, &rc);
    POINT p{rng.Range(-5, int(rc.right) + 5), rng.Range(-5, int(rc.bottom) + 5)};
    ::ClientToScreen(w, &p);
    ::SetCursorPos(p.x, p.y);
    POINT c{};
    ::ScreenToClient(w, &(c = p));
    ::SendMessageA(w, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(c.x, c.y));
}

// A press and a release at one point: a click on whatever lies there.
void Click(HWND w) {
    RECT rc{};
    ::GetClientRect(w, &rc);
    POINT p{rng.Range(0, int(rc.right)), rng.Range(0, int(rc.bottom))};
    POINT s = p;
    ::ClientToScreen(w, &s);
    for (UINT msg : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        if (!::IsWindow(w)) return;
        ::SetCursorPos(s.x, s.y);
        ::SendMessageA(w, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
    }
}

// A stock button inside the window, hidden by an empty region (its own or a
// container's), on a layer's rectangle (in linked cycles, which can read it)
// or anywhere; then focus moves and UI state changes. Stand-ins take the
// clicks of Click above.
void StandIn(HWND w) {
    RECT r{rng.Range(-20, 300), rng.Range(-20, 200), 0, 0};
    r.right = r.left + rng.Range(0, 120);
    r.bottom = r.top + rng.Range(0, 60);
    if (Linked() && M(w).attached && M(w).layers > 0)
        if (core::TSkinor* ui = core::FindUI(w))
            if (const core::TGPImgRec* e = core::Layer(*ui, rng.Below(M(w).layers))) {
                r = core::ElementRect(*e);
                ++counts.standIns;
            }
    HWND parent = w;
    POINT at{r.left, r.top};
    if (rng.Chance(30)) {
        parent = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, w,
                                   nullptr, ::GetModuleHandleA(nullptr), nullptr);
        if (parent) ::SetWindowRgn(parent, ::CreateRectRgn(0, 0, 0, 0), TRUE);
        else parent = w;
    }
    const DWORD styles[] = {BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_PUSHBUTTON, BS_CHECKBOX};
    HWND b = ::CreateWindowExA(0, "BUTTON", "&Choice",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | rng.Pick(styles), at.x, at.y,
                               r.right - r.left, r.bottom - r.top, parent, nullptr,
                               ::GetModuleHandleA(nullptr), nullptr);
    if (!b) return;
    if (parent == w || rng.Chance(50)) ::SetWindowRgn(b, ::CreateRectRgn(0, 0, 0, 0), TRUE);
    if (rng.Chance(20)) ::EnableWindow(b, FALSE);
    if (rng.Chance(70)) ::SetFocus(b);
    if (rng.Chance(30))
        ::SendMessageA(w, WM_CHANGEUISTATE,
                       MAKEWPARAM(rng.Pick({UIS_SET, UIS_CLEAR, UIS_INITIALIZE}), UISF_HIDEFOCUS), 0);
    if (rng.Chance(30)) ::DestroyWindow(parent == w ? b : parent);
}

void Message(HWND w) {
    if (rng.Chance(30)) return Click(w);
    if (rng.Chance(6)) return StandIn(w);
    const UINT pointer[] = {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                            WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MOUSEWHEEL,
                            WM_XBUTTONDOWN};
    int r = rng.Below(100);
    if (r < 70) {
        Pointer(w, rng.Pick(pointer));
    } else if (r < 76) {
        ::SendMessageA(w, WM_MOUSELEAVE, 0, 0);
    } else if (r < 80) {
        ::SendMessageA(w, WM_CANCELMODE, 0, 0);
    } else if (r < 83) {
        ::SendMessageA(w, WM_CAPTURECHANGED, 0, 0);
    } else if (r < 88) {
        ::SendMessageA(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    } else {
        HDC dc = ::GetDC(w);
        ::SendMessageA(w, WM_ERASEBKGND, WPARAM(dc), 0);
        ::ReleaseDC(w, dc);
    }
}

void Resize(HWND w) {
    bool attached = M(w).attached;
    RECT before{}, after{};
    ::GetWindowRect(w, &before);
    ::SetWindowPos(w, nullptr, 0, 0, rng.Range(0, 420), rng.Range(0, 320),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetWindowRect(w, &after);
    bool resized = after.right - after.left != before.right - before.left ||
                   after.bottom - after.top != before.bottom - before.top;
    // WM_SIZE rebuilt the buffer (unless a callback it ran detached the window).
    if (resized && attached && ::IsWindow(w) && M(w).attached) M(w).buffer = true;
}

void Show(HWND w) { ::ShowWindow(w, rng.Pick({SW_HIDE, SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE})); }

void Pump(int limit = 200) {
    MSG m;
    for (int n = 0; n < limit && ::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
}

void Destroy(HWND w) { ::DestroyWindow(w); }

// ---------------------------------------------------------------------------
// Callbacks: host code, re-entrant.

void Step();

void Reenter(HWND w, int32_t index) {
    int r = rng.Below(100);
    if (r < 35) return;
    if (r < 43) {
        Detach(w);
    } else if (r < 48) {
        Uninit();
    } else if (r < 53) {
        Attach(w);
    } else if (r < 60) {
        if (::IsWindow(w)) Destroy(w);
    } else if (r < 70) {
        // A modal loop: messages of this and other windows, a nested click.
        for (int n = rng.Range(1, 3); n-- > 0 && ::IsWindow(w);) {
            Pump(20);
            if (!::IsWindow(w)) break;
            Pointer(w, WM_LBUTTONDOWN);
            if (!::IsWindow(w)) break;
            Pointer(w, WM_LBUTTONUP);
        }
    } else if (r < 82) {
        // As a wizard does for Next on every page.
        bool valid = ValidIndex(w, index);
        ExpectBool("SetImgEnabled", d.api.Enabled(w, index, 1), valid);
        Apply(w);
    } else {
        Step();
    }
}

void __stdcall OnClick(HWND w, int32_t index) {
    if (!HostWordsNow()) Fail("OnClick ran with x87 0x%04x MXCSR 0x%04x", ts::GetX87ControlWord(), ts::GetMxcsr());
    ++counts.clicks;
    if (d.depth >= 3) return;
    ++d.depth;
    ++counts.reentered;
    Reenter(w, index);
    --d.depth;
}

void __stdcall OnShow(HWND w) {
    if (!HostWordsNow()) Fail("OnShow ran with x87 0x%04x MXCSR 0x%04x", ts::GetX87ControlWord(), ts::GetMxcsr());
    ++counts.shows;
    if (d.depth >= 3) return;
    ++d.depth;
    ++counts.reentered;
    Reenter(w, -1);
    --d.depth;
}

// ---------------------------------------------------------------------------
// Steps and cycles

void Unload();

// Window text with letters outside every ANSI code page goes through the
// window's messages (WM_SETTEXT, WM_GETTEXT), attached or not: a Unicode
// window gives it back whole.
void WideText(HWND w) {
    static const wchar_t* const kTexts[] = {
        L"Setup - \x041F\x0440\x043E\x0435\x043A\x0442 \x9879\x76EE",
        L"\x65E5\x672C\x8A9E \xD55C\xAD6D\xC5B4 \x0395\x03BB\x03BB\x03B7\x03BD\x03B9\x03BA\x03AC",
        L"\xD83D\xDE00 \x05E2\x05D1\x05E8\x05D9\x05EA \x0627\x0644\x0639\x0631\x0628\x064A\x0629",
        L"",
    };
    const wchar_t* text = kTexts[rng.Below(4)];
    ::SetWindowTextW(w, text);
    if (!::IsWindow(w) || !d.model[w].wide) return;
    wchar_t back[128] = {};
    ::GetWindowTextW(w, back, 128);
    if (std::wcscmp(back, text) != 0)
        Fail("window text of Unicode window %p came back changed (attached %d)", (void*)w,
             int(d.model[w].attached));
    ++counts.wideTexts;
}

// No step may take longer than this under Wine (a step that runs nested steps
// in a callback is timed by its own steps instead); the longest is reported.
constexpr DWORD kStepBound = 3000;  // ms
struct StepTimes {
    long started = 0;
    DWORD longest = 0;
    std::string longestAction;
} stepTimes;

void TimedStep();

void Step() {
    const long n0 = ++stepTimes.started;
    const DWORD t0 = ::GetTickCount();
    TimedStep();
    const DWORD ms = ::GetTickCount() - t0;
    if (stepTimes.started != n0) return;  // nested steps ran inside
    if (ms > stepTimes.longest) stepTimes.longest = ms, stepTimes.longestAction = where.action;
    if (ms > kStepBound) Fail("the step took %lu ms (bound %lu ms)", ms, kStepBound);
}

void TimedStep() {
    HWND w = LiveWindow();
    int r = rng.Below(1000);
    HWND h = Target();
    if (r < 40) {
        where.action = "attach", Attach(h);
    } else if (r < 60) {
        where.action = "detach", Detach(h);
    } else if (r < 66 && d.depth == 0) {
        where.action = "uninit", Uninit();
    } else if (r < 110) {
        where.action = "background", SetBG(h);
    } else if (r < 190) {
        where.action = "add", Add(h);
    } else if (r < 215) {
        where.action = "bounds", Bounds(h);
    } else if (r < 330) {
        where.action = "setter", Setter(h);
    } else if (r < 380) {
        where.action = "events", Events(h);
    } else if (r < 410) {
        where.action = "text", Text(h);
    } else if (r < 450) {
        where.action = "apply", Apply(h);
    } else if (r < 465) {
        if (w) where.action = "wide text", WideText(w);
    } else if (r < 780) {
        if (w) where.action = "message", Message(w);
    } else if (r < 810) {
        if (w) where.action = "resize", Resize(w);
    } else if (r < 850) {
        if (w) where.action = "show", Show(w);
    } else if (r < 900) {
        where.action = "pump", Pump();
    } else if (r < 915) {
        if (w) where.action = "destroy", Destroy(w);
    } else if (r < 935) {
        if (d.windows.size() < 4) where.action = "create", Populate(NewWindow());
    } else if (r < 960) {
        where.action = "picture", ChangePicture();
    } else if (r < 990) {
        // Between calls only: the words a callback finds are the ones its
        // caller gets back when the call returns.
        if (d.depth == 0) where.action = "words", SetHostWords(rng.Pick(kWords));
    } else if (d.depth == 0 && !Linked()) {
        where.action = "unload", Unload();
    }
    if (where.cycle == opt.traceCycle)
        std::printf("  step %d depth %d: %s\n", where.step, d.depth, where.action.c_str());
    ::InterlockedIncrement(&progress);
}

HMODULE LoadDll() {
    HMODULE dll = ::LoadLibraryA("Skinor.dll");
    if (!dll) Fail("LoadLibrary(Skinor.dll) failed: %lu", ::GetLastError());
    if (!LoadApi(dll, d.api)) Fail("Skinor.dll lacks an export");
    return dll;
}

// FreeLibrary with windows attached: each gets its own procedure back, and
// the records go with the library.
void Unload() {
    for (auto& [h, m] : d.model)
        if (m.attached) ++counts.unloadedAttached;
    ::FreeLibrary(d.dll);
    d.unloaded = true;
    for (auto& [h, m] : d.model) m.attached = false;
    for (HWND w : d.windows)
        if (ProcOf(w) != OwnProc(w))
            Fail("window %p kept a procedure of the unloaded library", (void*)w);
    // Windows keep working: a repaint and a pointer message through the own procedure.
    for (HWND w : d.windows) {
        ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pointer(w, WM_MOUSEMOVE);
    }
    d.dll = LoadDll();
}

void DestroyAll() {
    while (!d.windows.empty()) ::DestroyWindow(d.windows.back());
    Pump(1000);
    d.dead.clear();
    d.model.clear();
    for (auto& [f, locked] : d.locks) ::CloseHandle(f);
    d.locks.clear();
}

void Cycle(int cycle, bool loaded) {
    where.cycle = cycle;
    where.step = -1;
    where.action = "setup";
    d.unloaded = false;
    d.showCheck = !loaded;
    if (loaded) {
        d.dll = LoadDll();
    } else {
        d.dll = nullptr;
        d.api = LinkedApi();
    }
    const int live0 = platform::LiveObjects();
    for (int i = rng.Range(2, 4); i-- > 0;) Populate(NewWindow());
    // The first cycle of each library: cycle 0 links it, cycle 2 loads it.
    if (cycle == (loaded ? 2 : 0)) OddSingles();
    if (cycle == (loaded ? 2 : 0)) LongCaptions(false);
    for (int s = 0; s < opt.steps; ++s) {
        where.step = s;
        Step();
        CheckInvariants();
    }
    where.step = opt.steps;
    where.action = "teardown";
    int how = rng.Below(loaded ? 3 : 2);
    if (how == 1) {
        for (HWND w : std::vector<HWND>(d.windows)) Detach(w);
        CheckInvariants();
    }
    if (how == 2) {
        Unload();
        ::FreeLibrary(d.dll);
        d.dll = nullptr;
    } else {
        Uninit();
        CheckInvariants();
        if (loaded) {
            ::FreeLibrary(d.dll);
            d.dll = nullptr;
        }
    }
    for (HWND w : d.windows)
        if (ProcOf(w) != OwnProc(w))
            Fail("after teardown window %p lacks its own procedure", (void*)w);
    if (!loaded) {
        if (core::Process().UIFirst) Fail("a record survived teardown");
        if (platform::LiveObjects() != live0)
            Fail("live objects %d after teardown, %d before", platform::LiveObjects(), live0);
    }
    Pump(1000);
    DestroyAll();
    d.api = LinkedApi();
    d.dll = nullptr;
}

// ---------------------------------------------------------------------------
// The soak: resources sampled across build-and-teardown cycles.

struct Sample {
    int gdi, handles;
    size_t privateBytes;
    int live;
};

int GdiObjects() {
    int n = 0;
    for (unsigned i = 1; i < 0x10000; ++i)
        if (::GetObjectType(reinterpret_cast<HGDIOBJ>(uintptr_t(i)))) ++n;
    return n;
}

int KernelHandles() {
    int n = 0;
    DWORD flags;
    for (uintptr_t i = 4; i < 0x10000; i += 4)
        if (::GetHandleInformation(reinterpret_cast<HANDLE>(i), &flags)) ++n;
    return n;
}

size_t PrivateBytes() {
    size_t total = 0;
    MEMORY_BASIC_INFORMATION m;
    for (const char* p = nullptr; ::VirtualQuery(p, &m, sizeof m) == sizeof m;) {
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) total += m.RegionSize;
        const char* next = static_cast<const char*>(m.BaseAddress) + m.RegionSize;
        if (next <= p) break;
        p = next;
    }
    return total;
}

Sample Take() { return {GdiObjects(), KernelHandles(), PrivateBytes(), platform::LiveObjects()}; }

// One scripted build: windows with a background, layers with captions,
// pointer traffic, one window destroyed without a detach. `dll` is the loaded
// library to use, or nullptr for the linked one.
void Build(HMODULE dll) {
    d.dll = dll;
    if (dll) {
        LoadApi(dll, d.api);
    } else {
        d.api = LinkedApi();
    }
    TCaptionColor colors[8]{};
    for (auto& c : colors) c = {0x00FFFFFF, 255, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        HWND w = NewWindow();
        Attach(w);
        SetHostWords(kWords[1]);
        if (!d.api.SetBG(w, d.pictures[0].c_str(), 0, 0, 200, 150, 1, 1, 0x3F800000u, nullptr))
            Fail("SetBGImage failed in the soak");
        for (int l = 0; l < 8; ++l) {
            int32_t idx = d.api.Add(w, d.pictures[size_t(1 + l % 3)].c_str(), 10 + 20 * l, 10, 18, 18, 0, 0,
                                    0, 1, uint8_t(1 + l % 4), 1, 1, 0x3F000000u, nullptr);
            if (idx != l) Fail("AddImgToLayers gave %d in the soak", idx);
            d.api.Text(w, idx, "Go", 0, 0, 18, 18, 1, 1, "Liberation Sans", 0x41100000u, 0, colors,
                       uint8_t(l % 2));
            d.api.Events(w, idx, nullptr);
        }
        d.api.Apply(w);
        for (int p = 0; p < 6; ++p) Pointer(w, rng.Pick({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
        SetHostWords(kWords[0]);
    }
    Pump();
    ::DestroyWindow(d.windows.front());  // without a detach
}

void BuildAndTearDown(HMODULE dll) {
    Build(dll);
    Uninit();
    d.dll = nullptr;
    DestroyAll();
}

// Every picture written afresh, none locked.
void FreshPictures() {
    for (auto& [f, locked] : d.locks) ::CloseHandle(f);
    d.locks.clear();
    for (size_t i = 0; i < d.pictures.size(); ++i) WritePicture(i);
}

void Soak() {
    where.phase = "soak";
    FreshPictures();
    where.cycle = 0;
    const int samples = 6;
    const int every = opt.soak / samples > 0 ? opt.soak / samples : 1;
    std::vector<Sample> taken;
    // One in four cycles through the DLL, loaded once: each load of the DLL
    // costs its static runtime two handles (see MeasureUnload).
    HMODULE dll = LoadDll();
    for (int c = 0; c < opt.soak; ++c) {
        where.cycle = c;
        where.action = "build";
        BuildAndTearDown(c % 4 == 3 ? dll : nullptr);
        ::InterlockedIncrement(&progress);
        if (c % every == every - 1 || c == 0) {
            taken.push_back(Take());
            const Sample& s = taken.back();
            if (!opt.quiet)
                std::printf("soak cycle %5d: GDI objects %5d, handles %4d, private %8.1f KiB, live %d\n", c + 1,
                            s.gdi, s.handles, double(s.privateBytes) / 1024.0, s.live);
        }
    }
    ::FreeLibrary(dll);
    // The first sample follows the first cycle's one-time allocations; the
    // rest must stay flat.
    if (taken.size() >= 3) {
        const Sample& base = taken[1];
        const Sample& last = taken.back();
        if (last.gdi > base.gdi + 4) Fail("GDI objects grew from %d to %d", base.gdi, last.gdi);
        if (last.handles > base.handles + 2) Fail("handles grew from %d to %d", base.handles, last.handles);
        if (last.privateBytes > base.privateBytes + (2u << 20))
            Fail("private memory grew from %zu to %zu bytes", base.privateBytes, last.privateBytes);
        if (last.live != taken.front().live) Fail("live objects %d, at first %d", last.live, taken.front().live);
    }
}

// What each load and unload of the DLL leaves behind: without a call; with
// GDI+ started by an attach and left running (the window detached); after a
// build torn down with UninitSkinor; after a build unloaded without it.
void MeasureUnload() {
    where.phase = "measure-unload";
    FreshPictures();
    const int n = 10;
    for (int kind = 0; kind < 4; ++kind) {
        auto once = [&] {
            HMODULE dll = LoadDll();
            if (kind == 1) {
                HWND w = NewWindow();
                Attach(w);
                Detach(w);
            }
            if (kind > 1) Build(dll);
            if (kind == 2) Uninit();
            ::FreeLibrary(dll);
            d.dll = nullptr;
            DestroyAll();
        };
        once();
        Sample before = Take();
        for (int c = 0; c < n; ++c) once();
        Sample after = Take();
        static const char* kinds[] = {"load and unload, no call", "GDI+ started, left running",
                                      "build, UninitSkinor, unload",
                                      "build, unload without UninitSkinor"};
        std::printf("%-36s per load: GDI objects %+5.1f, handles %+4.1f, private %+8.1f KiB\n", kinds[kind],
                    double(after.gdi - before.gdi) / n, double(after.handles - before.handles) / n,
                    (double(after.privateBytes) - double(before.privateBytes)) / 1024.0 / n);
    }
}

bool ParseArgs(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](long& out) {
            if (i + 1 >= argc) return false;
            out = std::strtol(argv[++i], nullptr, 0);
            return true;
        };
        long v = 0;
        if (a == "--seed" && value(v)) opt.seed = uint32_t(v);
        else if (a == "--cycles" && value(v)) opt.cycles = int(v);
        else if (a == "--steps" && value(v)) opt.steps = int(v);
        else if (a == "--soak" && value(v)) opt.soak = int(v);
        else if (a == "--quiet") opt.quiet = true;
        else if (a == "--trace" && value(v)) opt.traceCycle = int(v);
        else if (a == "--measure-unload") opt.soak = -1;
        else if (a == "--measure-captions") opt.measureCaptions = true;
        else return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ParseArgs(argc, argv)) {
        std::printf("usage: stress_tests [--seed N] [--cycles N] [--steps N] [--soak N] [--quiet] "
                    "[--trace CYCLE] [--measure-unload] [--measure-captions]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 4096);
    ::SetUnhandledExceptionFilter(OnUnhandled);
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    // The installer has comctl32 loaded before it loads the library.
    ::LoadLibraryA("comctl32.dll");
    api::OnProcessAttach();
    // The host windows' class, registered before the driver first sets the host's words.
    ts::WindowClass(HostProc);
    ts::WideWindowClass(HostProcW);
    MakeThunks();
    where.seed = opt.seed;
    rng.s = opt.seed;
    const DWORD t0 = ::GetTickCount();
    for (int i = 0; i < 4; ++i) {
        d.pictures.push_back(ts::TempPath("stress-" + std::to_string(i) + ".png"));
        d.pictureState.push_back(kFails);
        WritePicture(size_t(i));
    }
    // The shown notification's value, the same for the linked library and the DLL.
    d.api = LinkedApi();
    {
        HWND probe = NewWindow();
        Attach(probe);
        d.shown = core::Process().ShownMessage;
        Uninit();
        DestroyAll();
    }
    if (opt.soak < 0) {
        MeasureUnload();
        return 0;
    }
    if (opt.measureCaptions) {
        where.phase = "captions";
        OrdinaryCaptions();
        LongCaptions(true);
        Uninit();
        DestroyAll();
        return 0;
    }
    where.phase = "random";
    long steps = 0;
    for (int c = 0; c < opt.cycles; ++c) {
        // Every third cycle through the loaded DLL.
        Cycle(c, c % 3 == 2);
        steps += opt.steps;
        SetHostWords(kWords[0]);
    }
    const DWORD t1 = ::GetTickCount();
    if (!opt.quiet)
        std::printf("seed %u: %d cycles, %ld random steps in %.1f s, invariants held; %ld results "
                    "accepted and %ld refused as the model expected, %ld clicks and %ld showings "
                    "called back (%ld re-entered), %ld messages to own procedures, %ld attached "
                    "windows destroyed, %ld attached at FreeLibrary, %ld wide texts back whole, "
                    "%ld stand-ins on layers; "
                    "longest step %lu ms (%s)\n",
                    opt.seed, opt.cycles, steps, (t1 - t0) / 1000.0, counts.accepted, counts.refused,
                    counts.clicks, counts.shows, counts.reentered, counts.hostMessages,
                    counts.destroyedAttached, counts.unloadedAttached, counts.wideTexts,
                    counts.standIns, stepTimes.longest, stepTimes.longestAction.c_str());
    if (opt.soak > 0) Soak();
    std::printf("PASS seed=%u cycles=%d steps=%ld soak=%d time=%.1fs\n", opt.seed, opt.cycles, steps, opt.soak,
                (::GetTickCount() - t0) / 1000.0);
    return 0;
}
