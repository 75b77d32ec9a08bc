// The built Skinor.dll as a host sees it: loaded with LoadLibraryA, its export
// and import tables read from the image, its functions called through raw
// stdcall frames with the stack pointer checked.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/bmp.h"
#include "support/debug_output.h"

namespace {

struct Export {
    const char* name;
    WORD ordinal;
    int args;
};

const Export kExports[] = {
    {"ApplyChanges", 1, 1},  {"SetImgBounds", 2, 11},    {"SetImgAlpha", 3, 3},
    {"SetImgPosition", 4, 4}, {"SetImgChecked", 5, 3},   {"GetImgChecked", 6, 2},
    {"SetImgEnabled", 7, 3}, {"SetImgVisible", 8, 3},    {"SetImgEvents", 9, 3},
    {"SetImgText", 10, 14},  {"AddImgToLayers", 11, 15}, {"SetBGImage", 12, 10},
    {"SetSkinorEvents", 13, 2}, {"UninitSkinor", 14, 0}, {"DetachSkinor", 15, 1},
    {"AttachSkinor", 16, 3},
};

// Pushes the arguments right to left, calls, and reports how far the stack
// pointer moved across the call: 0 when the callee removed exactly its bytes.
uint32_t CallStdcall(void* fn, const std::vector<uint32_t>& args, int32_t* espDelta) {
    uint32_t eax;
    int32_t delta;
    const uint32_t* a = args.data();
    int n = int(args.size());
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "movl %[n], %%ecx\n\t"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "decl %%ecx\n\t"
        "pushl (%[a],%%ecx,4)\n\t"
        "jmp 1b\n\t"
        "2:\n\t"
        "call *%[fn]\n\t"
        "movl %%esp, %%edx\n\t"
        "subl %%esi, %%edx\n\t"
        "movl %%esi, %%esp\n\t"
        : "=&a"(eax), "=&d"(delta)
        : [fn] "b"(fn), [a] "D"(a), [n] "m"(n)
        : "ecx", "esi", "memory", "cc");
    *espDelta = delta;
    return eax;
}

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        dll = ::LoadLibraryA("Skinor.dll");
        ASSERT_NE(dll, nullptr) << ::GetLastError();
    }
    void TearDown() override {
        if (dll) {
            Call("UninitSkinor", {});
            ::FreeLibrary(dll);
        }
    }
    void* Proc(const char* name) { return reinterpret_cast<void*>(::GetProcAddress(dll, name)); }
    // Calls an export by name and checks the callee cleaned the stack.
    uint32_t Call(const char* name, const std::vector<uint32_t>& args) {
        void* fn = Proc(name);
        if (!fn) {
            ADD_FAILURE() << name << " not exported";
            return 0;
        }
        int32_t delta = 0;
        uint32_t r = CallStdcall(fn, args, &delta);
        EXPECT_EQ(delta, 0) << name << " left the stack unbalanced";
        return r;
    }
    const BYTE* Image() const { return reinterpret_cast<const BYTE*>(dll); }
    const IMAGE_NT_HEADERS* Nt() const {
        auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Image());
        return reinterpret_cast<const IMAGE_NT_HEADERS*>(Image() + dos->e_lfanew);
    }
    HMODULE dll = nullptr;
};

TEST_F(Loader, ExportsExactlyTheSixteenNamesWithTheirOrdinals) {
    const IMAGE_DATA_DIRECTORY& d = Nt()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto ed = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(Image() + d.VirtualAddress);
    ASSERT_EQ(ed->NumberOfNames, 16u);
    ASSERT_EQ(ed->NumberOfFunctions, 16u);
    auto names = reinterpret_cast<const DWORD*>(Image() + ed->AddressOfNames);
    auto ordinals = reinterpret_cast<const WORD*>(Image() + ed->AddressOfNameOrdinals);
    std::map<std::string, WORD> table;
    for (DWORD i = 0; i < ed->NumberOfNames; ++i)
        table[reinterpret_cast<const char*>(Image() + names[i])] = WORD(ordinals[i] + ed->Base);
    for (const Export& e : kExports) {
        ASSERT_TRUE(table.count(e.name)) << e.name;
        EXPECT_EQ(table[e.name], e.ordinal) << e.name;
        EXPECT_EQ(Proc(e.name), reinterpret_cast<void*>(::GetProcAddress(dll, MAKEINTRESOURCEA(e.ordinal))))
            << e.name;
    }
    EXPECT_EQ(Proc("_AttachSkinor@12"), nullptr) << "names are undecorated";
}

TEST_F(Loader, ImportsOnlyWindowsSystemLibraries) {
    const IMAGE_DATA_DIRECTORY& d = Nt()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(Image() + d.VirtualAddress);
    std::set<std::string> imported;
    for (; desc->Name; ++desc) {
        std::string n = reinterpret_cast<const char*>(Image() + desc->Name);
        for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
        imported.insert(n);
    }
    const std::set<std::string> allowed{"kernel32.dll", "user32.dll", "gdi32.dll", "gdiplus.dll",
                                        "msvcrt.dll"};
    for (const std::string& n : imported) EXPECT_TRUE(allowed.count(n)) << n;
    EXPECT_TRUE(imported.count("gdiplus.dll"));
    EXPECT_FALSE(imported.count("comctl32.dll")) << "looked up at run time only";
}

// Each refusal also writes its one diagnostic line, named after the export.
TEST_F(Loader, EveryExportCleansItsArgumentsAndFailsForAnUnknownWindow) {
    const uint32_t unknown = 0x4321;
    ts::DebugOutput out;
    for (const Export& e : kExports) {
        if (std::string(e.name) == "AttachSkinor" || std::string(e.name) == "UninitSkinor") continue;
        std::vector<uint32_t> args(size_t(e.args), 0);
        args[0] = unknown;
        out.Clear();
        uint32_t r = Call(e.name, args);
        if (std::string(e.name) == "AddImgToLayers")
            EXPECT_EQ(int32_t(r), -1) << e.name;
        else
            EXPECT_EQ(r & 0xFF, 0u) << e.name;
        EXPECT_EQ(out.Lines(), std::vector<std::string>{"Skinor: " + std::string(e.name) +
                                                        ": window 0x4321 is not attached"});
    }
    out.Clear();
    EXPECT_EQ(Call("AttachSkinor", {0, 1, 0}) & 0xFF, 0u);
    EXPECT_EQ(Call("AttachSkinor", {unknown, 1, 0}) & 0xFF, 0u);
    EXPECT_EQ(Call("UninitSkinor", {}) & 0xFF, 1u);
    EXPECT_EQ(out.Lines(), (std::vector<std::string>{"Skinor: AttachSkinor: the window handle is 0",
                                                     "Skinor: AttachSkinor: 0x4321 names no window"}));
}

LRESULT CALLBACK OwnProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER + 7) return 0x5A5A;
    return ::DefWindowProcA(w, m, wp, lp);
}

HWND MakeWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "SkinorLoaderTest";
        ::RegisterClassA(&wc);
        registered = true;
    }
    HWND w = ::CreateWindowExA(0, "SkinorLoaderTest", "", WS_POPUP | WS_VISIBLE, 50, 50, 200, 120,
                               nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    return w;
}

// Frame colours (0x00RRGGBB) of the strip below; any two differ by at least
// 0x60 in some channel, so one pixel names the frame that was drawn.
const uint32_t kFrames[8] = {0xE00000, 0x00C000, 0x0000E0, 0xE0E000,
                             0x00E0E0, 0xE000E0, 0xFF8000, 0x8000FF};

// A 24-bit bottom-up BMP of eight 10 x 5 frames, kFrames from the top.
std::string WriteStrip() {
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + "skinor-loader-" + std::to_string(::GetCurrentProcessId()) + ".bmp";
    ts::WriteBmp24(path, 10, 40, [](int, int y) { return kFrames[y / 5]; });
    return path;
}

// What WM_ERASEBKGND paints into a top-down 32-bit DIB, 0x00RRGGBB per pixel.
std::vector<uint32_t> PaintErase(HWND w, int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, dib);
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0x00123456);
    std::memcpy(bits, pixels.data(), pixels.size() * 4);
    ::SendMessageA(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ::GdiFlush();
    std::memcpy(pixels.data(), bits, pixels.size() * 4);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(dib);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

::testing::AssertionResult RgbNear(const char* ae, const char* ee, uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 8) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s is 0x%06X, %s is 0x%06X (tolerance 8 per channel)",
                          ae, unsigned(actual), ee, unsigned(expected));
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}
#define EXPECT_RGB(actual, expected) EXPECT_PRED_FORMAT2(RgbNear, actual, expected)

// Every Byte and Boolean argument comes with garbage in the upper bytes of its
// slot, as a script passes it; each is read back through what the window
// paints or how it answers the pointer, so an argument declared BOOL (or read
// as a whole Integer) shows.
TEST_F(Loader, BooleanArgumentsReadOnlyTheLowByteAndResultsAreOne) {
    HWND w = MakeWindow();
    uint32_t hw = uint32_t(reinterpret_cast<uintptr_t>(w));
    const std::string strip = WriteStrip();
    const uint32_t file = uint32_t(reinterpret_cast<uintptr_t>(strip.c_str()));
    const uint32_t fill = 0x00FF00;  // COLORREF green, 0x00FF00 in the DIB too
    EXPECT_EQ(Call("AttachSkinor", {hw, 0xABCDEF00u, fill}) & 0xFF, 1u);
    ASSERT_EQ(Call("SetBGImage", {hw, 0, 0, 0, 100, 50, 0, 0xFFFFFF01u, Bits(1.0f), 0}) & 0xFF, 1u);
    EXPECT_EQ(Call("SetImgChecked", {hw, uint32_t(-1), 0x12345600u}) & 0xFF, 1u);
    EXPECT_EQ(Call("GetImgChecked", {hw, uint32_t(-1)}) & 0xFF, 0u) << "upper bytes ignored";
    EXPECT_EQ(Call("SetImgChecked", {hw, uint32_t(-1), 0xFFFFFF02u}) & 0xFF, 1u);
    EXPECT_EQ(Call("GetImgChecked", {hw, uint32_t(-1)}) & 0xFF, 1u) << "true is exactly 1";
    // A disabled check box stretched to 30 x 20: its disabled frame fills it.
    // Read whole, the size mode would be natural (10 x 5), the kind one frame
    // (the whole strip), Enabled true (the normal frame).
    EXPECT_EQ(Call("AddImgToLayers", {hw, file, 10, 10, 30, 20, 0, 0, 0, 0xAAAAAA01u, 0xBBBBBB02u,
                                      0xCCCCCC01u, 0xDDDDDD00u, Bits(1.0f), 0}),
              0u);
    // Hidden from the start, and hidden by SetImgVisible.
    EXPECT_EQ(Call("AddImgToLayers", {hw, file, 60, 10, 30, 20, 0, 0, 0, 1, 0, 0x99999900u, 1,
                                      Bits(1.0f), 0}),
              1u);
    EXPECT_EQ(Call("AddImgToLayers", {hw, file, 110, 10, 30, 20, 0, 0, 0, 1, 0, 1, 1, Bits(1.0f), 0}),
              2u);
    EXPECT_EQ(Call("SetImgVisible", {hw, 2, 0xEEEEEE00u}) & 0xFF, 1u);
    EXPECT_EQ(Call("ApplyChanges", {hw}) & 0xFF, 1u);
    std::vector<uint32_t> px = PaintErase(w, 200, 120);
    EXPECT_RGB(px[20 * 200 + 25], kFrames[3]) << "disabled check box, stretched";
    EXPECT_EQ(px[20 * 200 + 75], fill) << "created hidden";
    EXPECT_EQ(px[20 * 200 + 125], fill) << "hidden by SetImgVisible";
    EXPECT_EQ(px[100 * 200 + 180], fill);

    // Enabled again; a Checked of 0 with garbage above leaves it unchecked.
    EXPECT_EQ(Call("SetImgEnabled", {hw, 0, 0x77777701u}) & 0xFF, 1u);
    EXPECT_EQ(Call("SetImgChecked", {hw, 0, 0x12345600u}) & 0xFF, 1u);
    EXPECT_EQ(Call("ApplyChanges", {hw}) & 0xFF, 1u);
    EXPECT_RGB(PaintErase(w, 200, 120)[20 * 200 + 25], kFrames[0]) << "normal frame, unchecked";

    // A press on the background moves the window only when it was attached as
    // draggable: the move holds the capture until the release.
    auto pressBackground = [&] {
        POINT p{180, 100};
        ::ClientToScreen(w, &p);
        ::SetCursorPos(p.x, p.y);
        ::SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(180, 100));
        bool captured = ::GetCapture() == w;
        ::SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(180, 100));
        return captured;
    };
    EXPECT_FALSE(pressBackground()) << "attached with Draggable 0 and garbage above";
    EXPECT_EQ(Call("AttachSkinor", {hw, 0x00000001u, fill}) & 0xFF, 1u);
    EXPECT_TRUE(pressBackground()) << "attached again as draggable";
    EXPECT_EQ(::GetCapture(), nullptr) << "released";

    EXPECT_EQ(Call("SetImgPosition", {hw, uint32_t(-1), 3, 3}) & 0xFF, 0u);
    EXPECT_EQ(Call("SetImgAlpha", {hw, 0, Bits(std::numeric_limits<float>::quiet_NaN())}) & 0xFF, 1u);
    EXPECT_EQ(Call("ApplyChanges", {hw}) & 0xFF, 1u);
    EXPECT_EQ(Call("DetachSkinor", {hw}) & 0xFF, 1u);
    ::DestroyWindow(w);
    ::DeleteFileA(strip.c_str());
}

// The host's floating-point words around one call: as a Delphi program may run
// (invalid operation, zero divide and overflow unmasked; bit 6 of the x87 word
// always reads as 1), and with every exception but precision unmasked, the
// denormal operand too.
struct Words {
    uint16_t x87;
    uint32_t mxcsr;
};
const Words kUnmaskedHosts[] = {{0x1372, 0x1900}, {0x1360, 0x1000}};

Words WordsNow() {
    Words w;
    __asm__ volatile("fnstcw %0" : "=m"(w.x87));
    __asm__ volatile("stmxcsr %0" : "=m"(w.mxcsr));
    return w;
}

// Flags are cleared first: a raised flag under an unmasked word traps at the
// next x87 instruction.
void LoadWords(Words w) {
    __asm__ volatile("fnclex\n\tfldcw %0" ::"m"(w.x87) : "memory");
    __asm__ volatile("ldmxcsr %0" ::"m"(w.mxcsr) : "memory");
}

struct HostCall {
    uint32_t result;
    int32_t espDelta;
    Words host;   // as they read back once set
    Words after;  // what the call gave back
};

// Only the call runs under the host's words; the test's own are back before
// anything else, assertions included, runs.
HostCall CallAsHost(Words host, void* fn, const std::vector<uint32_t>& args) {
    const Words own = WordsNow();
    HostCall c{};
    LoadWords(host);
    c.host = WordsNow();
    c.result = CallStdcall(fn, args, &c.espDelta);
    c.after = WordsNow();
    LoadWords(own);
    return c;
}

// A crash names the call it happened in before the process ends.
std::string crashCase;
LONG WINAPI NameTheCrash(EXCEPTION_POINTERS* e) {
    std::fprintf(stderr, "exception 0x%08lX in %s\n", e->ExceptionRecord->ExceptionCode,
                 crashCase.c_str());
    std::fflush(stderr);
    ::ExitProcess(3);
}

// Single arguments as bits: signalling and quiet NaNs, infinities, denormals,
// -0, and two ordinary values.
struct Pattern {
    uint32_t bits;
    const char* what;
};
const Pattern kSingles[] = {
    {0x7F800001u, "signalling NaN"},  {0xFF800001u, "negative signalling NaN"},
    {0x7FBFFFFFu, "signalling NaN, all payload"}, {0x7FC00000u, "quiet NaN"},
    {0xFFC00000u, "negative quiet NaN"}, {0x7F800000u, "infinity"},
    {0xFF800000u, "-infinity"},       {0x00000001u, "smallest denormal"},
    {0x807FFFFFu, "largest negative denormal"}, {0x80000000u, "-0"},
    {0x7E967699u, "1e38"},            {0x3F000000u, "0.5"},
};

// The 8 caption colours (TColor, alpha and 3 fill bytes each), opaque white.
const uint32_t* WhiteCaption() {
    static uint32_t colors[16];
    for (int i = 0; i < 8; ++i) colors[2 * i] = 0x00FFFFFF, colors[2 * i + 1] = 0xFF;
    return colors;
}

// Every export that takes a Single, with each pattern in it, under each
// unmasked host: on a window with a skin, on nil and on a handle that names
// no window. None raises, each answers as for any other value, and the
// caller's words come back exactly.
TEST_F(Loader, SingleArgumentsOfAnyBitsKeepTheHostsUnmaskedWords) {
    HWND w = MakeWindow();
    const uint32_t hw = uint32_t(reinterpret_cast<uintptr_t>(w));
    const std::string strip = WriteStrip();
    const uint32_t file = uint32_t(reinterpret_cast<uintptr_t>(strip.c_str()));
    const uint32_t text = uint32_t(reinterpret_cast<uintptr_t>("Go"));
    const uint32_t face = uint32_t(reinterpret_cast<uintptr_t>("Liberation Sans"));
    const uint32_t colors = uint32_t(reinterpret_cast<uintptr_t>(WhiteCaption()));
    ASSERT_EQ(Call("AttachSkinor", {hw, 1, 0x00FF00}) & 0xFF, 1u);
    ASSERT_EQ(Call("AddImgToLayers", {hw, file, 10, 10, 30, 20, 0, 0, 0, 1, 2, 1, 1, Bits(1.0f), 0}),
              0u);
    struct Target {
        uint32_t wnd;
        const char* what;
    };
    const Target targets[] = {{hw, "a skinned window"}, {0, "nil"}, {0x4321, "no window"}};
    LPTOP_LEVEL_EXCEPTION_FILTER previous = ::SetUnhandledExceptionFilter(NameTheCrash);
    int32_t layers = 1;
    for (const Words& host : kUnmaskedHosts)
        for (const Target& t : targets)
            for (const Pattern& p : kSingles) {
                const bool skinned = t.wnd == hw;
                struct Case {
                    const char* name;
                    std::vector<uint32_t> args;
                    uint32_t expected;  // the low byte of a Boolean, a whole Integer
                };
                const Case cases[] = {
                    {"SetImgAlpha", {t.wnd, 0, p.bits}, skinned ? 1u : 0u},
                    {"SetImgAlpha", {t.wnd, uint32_t(-1), p.bits}, skinned ? 1u : 0u},
                    {"SetBGImage", {t.wnd, file, 0, 0, 100, 50, 1, 1, p.bits, 0}, skinned ? 1u : 0u},
                    {"AddImgToLayers",
                     {t.wnd, file, 50, 10, 30, 20, 0, 0, 0, 1, 0, 1, 1, p.bits, 0},
                     skinned ? uint32_t(layers) : uint32_t(-1)},
                    {"SetImgText",
                     {t.wnd, 0, text, 0, 0, 30, 20, 1, 1, face, p.bits, 1, colors, 0},
                     skinned ? 1u : 0u},
                    {"SetImgText",
                     {t.wnd, uint32_t(-1), text, 0, 0, 100, 50, 1, 1, face, p.bits, 0, colors, 1},
                     skinned ? 1u : 0u},
                };
                for (const Case& c : cases) {
                    char where[200];
                    std::snprintf(where, sizeof where, "%s on %s with %s (0x%08X), host 0x%04X/0x%04X",
                                  c.name, t.what, p.what, unsigned(p.bits), unsigned(host.x87),
                                  unsigned(host.mxcsr));
                    crashCase = where;
                    HostCall r = CallAsHost(host, Proc(c.name), c.args);
                    const bool integer = std::string(c.name) == "AddImgToLayers";
                    EXPECT_EQ(integer ? r.result : r.result & 0xFF, c.expected) << where;
                    EXPECT_EQ(r.espDelta, 0) << where;
                    EXPECT_EQ(r.after.x87, r.host.x87) << where;
                    EXPECT_EQ(r.after.mxcsr, r.host.mxcsr) << where;
                    if (skinned && integer) ++layers;
                }
            }
    ::SetUnhandledExceptionFilter(previous);
    EXPECT_EQ(Call("ApplyChanges", {hw}) & 0xFF, 1u);
    EXPECT_EQ(Call("DetachSkinor", {hw}) & 0xFF, 1u);
    ::DestroyWindow(w);
    ::DeleteFileA(strip.c_str());
}

// A signalling NaN in every Single paints what the quiet NaN it becomes
// paints: a background, a layer and its caption, drawn with GDI+ and with GDI.
TEST_F(Loader, SignallingNaNsPaintAsTheirQuietNaNs) {
    const std::string strip = WriteStrip();
    const uint32_t file = uint32_t(reinterpret_cast<uintptr_t>(strip.c_str()));
    const uint32_t text = uint32_t(reinterpret_cast<uintptr_t>("Wg"));
    const uint32_t face = uint32_t(reinterpret_cast<uintptr_t>("Liberation Sans"));
    const uint32_t colors = uint32_t(reinterpret_cast<uintptr_t>(WhiteCaption()));
    auto paint = [&](uint32_t bits, uint32_t gdiText) {
        HWND w = MakeWindow();
        const uint32_t hw = uint32_t(reinterpret_cast<uintptr_t>(w));
        const Words host = kUnmaskedHosts[0];
        struct Step {
            const char* name;
            std::vector<uint32_t> args;
            uint32_t expected;
        };
        const Step steps[] = {
            {"AttachSkinor", {hw, 0, 0x00FF00}, 1},
            {"SetBGImage", {hw, file, 0, 0, 200, 120, 1, 1, bits, 0}, 1},
            {"AddImgToLayers", {hw, file, 20, 20, 100, 60, 0, 0, 0, 1, 0, 1, 1, bits, 0}, 0},
            {"SetImgText", {hw, 0, text, 0, 0, 100, 60, 1, 1, face, bits, 0, colors, gdiText}, 1},
            {"SetImgAlpha", {hw, 0, bits}, 1},
            {"ApplyChanges", {hw}, 1},
        };
        for (const Step& s : steps)
            EXPECT_EQ(CallAsHost(host, Proc(s.name), s.args).result & 0xFF, s.expected) << s.name;
        std::vector<uint32_t> px = PaintErase(w, 200, 120);
        Call("DetachSkinor", {hw});
        ::DestroyWindow(w);
        return px;
    };
    auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t n = 0;
        for (size_t k = 0; k < a.size() && k < b.size(); ++k) n += a[k] != b[k];
        return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    };
    // The scene shows its Singles: half and full opacity paint differently.
    EXPECT_NE(differing(paint(0x3F000000u, 0), paint(0x3F800000u, 0)), 0u);
    for (uint32_t gdiText : {0u, 1u})
        for (uint32_t signalling : {0x7F800001u, 0xFF800001u, 0x7FBFFFFFu}) {
            const uint32_t quiet = signalling | 0x00400000u;
            EXPECT_EQ(differing(paint(signalling, gdiText), paint(quiet, gdiText)), 0u)
                << std::hex << "pixels of 0x" << signalling << " and 0x" << quiet
                << ", GDI caption " << gdiText;
        }
    ::DeleteFileA(strip.c_str());
}

TEST_F(Loader, FreeLibraryGivesAttachedWindowsTheirProcedureBack) {
    HWND w = MakeWindow();
    LONG own = ::GetWindowLongA(w, GWL_WNDPROC);
    uint32_t hw = uint32_t(reinterpret_cast<uintptr_t>(w));
    ASSERT_EQ(Call("AttachSkinor", {hw, 1, 0}) & 0xFF, 1u);
    ASSERT_NE(::GetWindowLongA(w, GWL_WNDPROC), own);
    ASSERT_TRUE(::FreeLibrary(dll));
    dll = nullptr;
    EXPECT_EQ(::GetWindowLongA(w, GWL_WNDPROC), own);
    // The window keeps working: messages, a resize, a repaint and destruction.
    EXPECT_EQ(::SendMessageA(w, WM_USER + 7, 0, 0), 0x5A5A);
    ::SetWindowPos(w, nullptr, 0, 0, 150, 100, SWP_NOMOVE | SWP_NOZORDER);
    ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_TRUE(::DestroyWindow(w));
}

// Whether comctl32 was in the process before and after the program's first
// LoadLibraryA of Skinor.dll, which main makes before it loads comctl32 itself.
struct FirstLoad {
    bool comctlBefore = false, loaded = false, comctlAfter = false;
} firstLoad;

// The library only looks comctl32 up in the process; a host without it stays
// without it.
TEST(FirstLoad, LeavesComctl32Unloaded) {
    if (firstLoad.comctlBefore) GTEST_SKIP() << "comctl32 was loaded before Skinor.dll";
    ASSERT_TRUE(firstLoad.loaded);
    EXPECT_FALSE(firstLoad.comctlAfter);
}

}  // namespace

int main(int argc, char** argv) {
    firstLoad.comctlBefore = ::GetModuleHandleA("comctl32.dll") != nullptr;
    if (HMODULE dll = ::LoadLibraryA("Skinor.dll")) {
        firstLoad.loaded = true;
        firstLoad.comctlAfter = ::GetModuleHandleA("comctl32.dll") != nullptr;
        ::FreeLibrary(dll);
    }
    // The installer has comctl32 loaded before it loads the library.
    ::LoadLibraryA("comctl32.dll");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
