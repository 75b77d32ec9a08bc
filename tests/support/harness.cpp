// Test rig implementation. Test code may use GDI+ directly: it only makes
// pictures and reads pixels.
#include "support/harness.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "api/exports.h"
#include "core/registry.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"
#include "render/frame.h"

namespace gdi = Gdiplus::DllExports;

namespace ts {
namespace {

}  // namespace
// Declared outside the unnamed namespace and ahead of its definition, because LoggingProc calls it
// and the function has external linkage.
std::function<void(HWND, UINT)>& OwnProcHook();
namespace {

std::map<HWND, std::vector<UINT>>& Logs() {
    static std::map<HWND, std::vector<UINT>> logs;
    return logs;
}

LRESULT CALLBACK LoggingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Looked up with find, not operator[], so that messages for a window without a log are
    // dropped. CreateWindowExA sends some before the TestWindow constructor has made the entry,
    // and those are not recorded.
    auto it = Logs().find(wnd);
    if (it != Logs().end()) it->second.push_back(msg);
    // The hook runs after the message is logged and before the default handling, so it can already
    // find the message in the log. An empty hook is skipped.
    if (OwnProcHook()) OwnProcHook()(wnd, msg);
    return ::DefWindowProcA(wnd, msg, wp, lp);
}

// GDI+ for the rig's own pictures, independent of the library's start and stop.
void EnsureGdiplus() {
    static ULONG_PTR token = 0;
    if (token) return;
    Gdiplus::GdiplusStartupInput in;
    Gdiplus::GdiplusStartup(&token, &in, nullptr);
}

// Turns each char into one wchar_t with no code page involved, which gives the right text for
// ASCII only.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

const CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

uint32_t ReadPixel(const platform::Bitmap& b, int x, int y) {
    // The preset stays in v when the read stores nothing, so a failed read shows up as 0xDEADBEEF
    // in the test's message.
    uint32_t v = 0xDEADBEEF;
    platform::ReadPixel(b, x, y, &v);
    return v;
}

}  // namespace

std::function<void(HWND, UINT)>& OwnProcHook() {
    static std::function<void(HWND, UINT)> hook;
    return hook;
}

TestWindow::TestWindow(int width, int height, bool visible, int x, int y, DWORD style) {
    wnd_ = ::CreateWindowExA(0, WindowClass(LoggingProc), "Skinor test", style, x, y, width, height,
                             nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    // Makes the empty log; from here on LoggingProc records this window's messages, beginning with
    // those from showing it and from the Pump below.
    Logs()[wnd_];
    if (visible) {
        ::ShowWindow(wnd_, SW_SHOWNOACTIVATE);
        ::UpdateWindow(wnd_);
    }
    Pump();
}

TestWindow::~TestWindow() {
    ::DestroyWindow(wnd_);
    // Erased after DestroyWindow, whose messages still go through LoggingProc, and before Pump, so
    // that a later window given the same handle value does not inherit this log.
    Logs().erase(wnd_);
    Pump();
}

// The reference is to the live log: it grows as messages arrive and ends with the window.
const std::vector<UINT>& TestWindow::Received() const { return Logs()[wnd_]; }

int TestWindow::Count(UINT msg) const {
    int n = 0;
    for (UINT m : Received()) n += m == msg;
    return n;
}

void TestWindow::ClearLog() { Logs()[wnd_].clear(); }

WNDPROC TestWindowProc() { return LoggingProc; }

// A class of the test windows' kind for `proc`, registered once under `name`
// with the narrow or wide functions that `WndClass` and `Register` are.
template <typename WndClass, typename String, typename Register>
const typename String::value_type* RegisterOnce(std::map<WNDPROC, String>& names, WNDPROC proc,
                                                String name, Register reg) {
    // One class per window procedure: a known procedure gets its first name back, and the name
    // passed in this time is dropped.
    auto found = names.find(proc);
    if (found != names.end()) return found->second.c_str();
    WndClass wc{};
    // Without CS_DBLCLKS the system would deliver the second press of a double click as another
    // WM_LBUTTONDOWN.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name.c_str();
    reg(&wc);
    // The name moves into the map only after reg has read it through lpszClassName. Map nodes keep
    // their place, so the returned pointer stays good as more classes are added.
    return names.emplace(proc, std::move(name)).first->second.c_str();
}

const char* WindowClass(WNDPROC proc) {
    static std::map<WNDPROC, std::string> names;
    std::string name = "SkinorTestWindow";
    // LoggingProc has the bare name; others add the number of classes known so far. With
    // LoggingProc registered first, the next procedure gets "SkinorTestWindow-1".
    if (proc != LoggingProc) name.append("-").append(std::to_string(names.size()));
    return RegisterOnce<WNDCLASSA>(names, proc, std::move(name), ::RegisterClassA);
}

const wchar_t* WideWindowClass(WNDPROC proc) {
    static std::map<WNDPROC, std::wstring> names;
    return RegisterOnce<WNDCLASSW>(names, proc,
                                   L"SkinorWideTestWindow-" + std::to_wstring(names.size()),
                                   ::RegisterClassW);
}

void Pump() {
    MSG m;
    // The null window takes in all windows of this thread. The loop ends only on an empty queue,
    // so a window procedure that neither validates nor passes on WM_PAINT would keep it running.
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
}

bool WaitFor(const std::function<bool()>& pred, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        // Asks once more after the deadline, since the condition may have come true between the
        // loop's test and the clock reading.
        if (std::chrono::steady_clock::now() > deadline) return pred();
        Pump();
        ::Sleep(5);
    }
    return true;
}

void ValidateAll(HWND wnd) { ::ValidateRect(wnd, nullptr); }

RECT UpdateRect(HWND wnd) {
    RECT r{};
    // GetUpdateRect returns zero when nothing is waiting to be painted, and the result is then an
    // empty rectangle. FALSE keeps the query from sending WM_ERASEBKGND.
    if (!::GetUpdateRect(wnd, &r, FALSE)) r = RECT{};
    return r;
}

Capture PaintErase(HWND wnd, int width, int height, uint32_t prefill) {
    Capture c;
    c.width = width;
    c.height = height;
    platform::DibSection dib = platform::CreateDibSection(width, height);
    if (!dib) return c;
    // Pixels the window does not draw keep the prefill, so a test can tell them from drawn ones.
    // If the section could not be made, pixels stays empty.
    std::fill_n(dib.Bits(), size_t(width) * size_t(height), prefill);
    ::SendMessageA(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dib.DC()), 0);
    ::GdiFlush();
    // Copied only after GdiFlush: GDI may batch its drawing, and the bits could otherwise be read
    // too early.
    c.pixels.assign(dib.Bits(), dib.Bits() + size_t(width) * size_t(height));
    return c;
}

// The count is taken before anything is attached, which is why AttachedWindowTest calls this
// first; TearDown expects to return to exactly this number.
void TeardownChecked::SetUp() { live0 = platform::LiveObjects(); }

void TeardownChecked::TearDown() {
    UninitSkinor();
    EXPECT_EQ(platform::LiveObjects(), live0) << "objects left after teardown";
    EXPECT_EQ(core::Process().UIFirst, nullptr) << "records left after teardown";
}

void AttachedWindowTest::SetUp() {
    TeardownChecked::SetUp();
    w = std::make_unique<TestWindow>(width_, height_);
    ASSERT_EQ(AttachSkinor(*w, 0, backColor_), 1);
}

// Throws where FindUI gives null, so the helpers built on it can hand out references without
// checks of their own.
core::TSkinor& UI(HWND wnd) {
    core::TSkinor* ui = core::FindUI(wnd);
    if (!ui) throw std::runtime_error("window is not attached");
    return *ui;
}

render::Canvas& Canvas(HWND wnd) { return render::CanvasOf(UI(wnd)); }

render::ElementFrames* Frames(HWND wnd, int32_t index) { return render::FramesOf(UI(wnd), index); }

namespace {

unsigned FrameSide(HWND wnd, int32_t index, bool width) {
    const render::ElementFrames* f = Frames(wnd, index);
    if (!f || f->Current < 0) return 0;
    const RECT& c = f->Covered;
    // Three outcomes for a shown frame. Covered in full, say (0,0,100,40) of 100x40, the bitmap
    // itself is measured. Covered in part, say (0,0,50,40), the nominal 100x40 counts, but only if
    // a bitmap exists. With nothing covered, the nominal size counts even without a bitmap.
    if (c.left == 0 && c.top == 0 && c.right == f->Width && c.bottom == f->Height)
        return width ? platform::ImageWidth(f->FrameBitmap) : platform::ImageHeight(f->FrameBitmap);
    // Part of the frame rendered, or none of it shown: its bitmap holds the
    // covered part, or there is none where nothing could be made.
    if (!f->FrameBitmap && !::IsRectEmpty(&c)) return 0;
    return unsigned(width ? f->Width : f->Height);
}

}  // namespace

unsigned FrameWidth(HWND wnd, int32_t index) { return FrameSide(wnd, index, true); }
unsigned FrameHeight(HWND wnd, int32_t index) { return FrameSide(wnd, index, false); }

input::Pointer& Pointer(HWND wnd) { return input::PointerOf(UI(wnd)); }

uint32_t BufferPixel(HWND wnd, int x, int y) { return ReadPixel(Canvas(wnd).BackBuffer, x, y); }

uint32_t FramePixel(HWND wnd, int index, int x, int y) {
    uint32_t v = 0xDEADBEEF;
    render::FramePixel(UI(wnd), index, x, y, &v);
    return v;
}

bool SaveBuffer(HWND wnd, const std::wstring& path) {
    // FindUI instead of UI: a window that is not attached, or has no back buffer yet, gives false
    // and no exception.
    core::TSkinor* ui = core::FindUI(wnd);
    if (!ui || !render::CanvasOf(*ui).BackBuffer) return false;
    const platform::Bitmap& buffer = render::CanvasOf(*ui).BackBuffer;
    return gdi::GdipSaveImageToFile(reinterpret_cast<Gdiplus::GpImage*>(buffer.get()),
                                    path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}

std::string TempDir() {
    static std::string dir;
    if (dir.empty()) {
        char base[MAX_PATH];
        ::GetTempPathA(MAX_PATH, base);
        // The process id keeps test runs going on at the same time apart. GetTempPathA ends its
        // result with a backslash, so none is added before the name.
        dir = std::string(base) + "skinor-test-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(dir.c_str(), nullptr);
    }
    return dir;
}

std::string TempPath(const std::string& name) { return TempDir() + "\\" + name; }

std::string WritePng(const std::string& name, int width, int height,
                     const std::function<uint32_t(int, int)>& fn) {
    EnsureGdiplus();
    std::string path = TempPath(name);
    Gdiplus::GpBitmap* b = nullptr;
    gdi::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &b);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) gdi::GdipBitmapSetPixel(b, x, y, fn(x, y));
    gdi::GdipSaveImageToFile(reinterpret_cast<Gdiplus::GpImage*>(b), Wide(path).c_str(),
                             &kPngEncoder, nullptr);
    gdi::GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(b));
    return path;
}

std::string WriteStrip(const std::string& name, int width, int frameHeight,
                       const std::vector<uint32_t>& colors) {
    // With four colours and a frameHeight of 10 the picture is 40 rows high, and rows 10 to 19
    // divide to index 1, the second frame. frameHeight must not be zero.
    return WritePng(name, width, frameHeight * int(colors.size()),
                    [&](int, int y) { return colors[size_t(y / frameHeight)]; });
}

// Writes the bytes as they are, embedded NULs included; a second call with the same name replaces
// the first file.
std::string WriteBytes(const std::string& name, const std::string& bytes) {
    std::string path = TempPath(name);
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    ::CloseHandle(f);
    return path;
}

namespace {

// Writes one import slot; the import address table may lie in a page that the
// loader left read-only.
void WriteSlot(void** slot, void* value) {
    DWORD old = 0;
    ::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
    *slot = value;
    ::VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

// Redirects a function by overwriting its slots in the import table of the running executable.
// Calls made by other modules, or through an address from GetProcAddress, do not pass through
// these slots and still reach the original. When nothing matches, slots_ stays empty and the
// destructor has nothing to restore.
ImportHook::ImportHook(const char* dll, const char* function, const void* replacement) {
    auto base = reinterpret_cast<BYTE*>(::GetModuleHandleA(nullptr));
    auto nt = reinterpret_cast<IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return;
    // The names are read from the lookup table: the address table the loader
    // filled holds addresses only.
    for (auto desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         desc->Name; ++desc) {
        // DLL names are compared without regard to case, as Windows treats them; function names
        // below must match exactly.
        if (::lstrcmpiA(reinterpret_cast<const char*>(base + desc->Name), dll) != 0) continue;
        if (!desc->OriginalFirstThunk) continue;
        auto names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->OriginalFirstThunk);
        // The two tables run in parallel: the name at index i belongs to the address at index i.
        auto slots = reinterpret_cast<void**>(base + desc->FirstThunk);
        for (size_t i = 0; names[i].u1.AddressOfData; ++i) {
            // An import by ordinal has no name record, so its value must not be followed as an
            // offset to one.
            if (IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal)) continue;
            auto byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names[i].u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            original_ = slots[i];
            slots_.push_back(&slots[i]);
        }
    }
    // Patched only after the search, when original_ already holds the address that the destructor
    // writes back.
    for (void** slot : slots_) WriteSlot(slot, const_cast<void*>(replacement));
}

ImportHook::~ImportHook() {
    // Puts back what the slots held at construction. Hooks on the same function must therefore end
    // in reverse order, or an older replacement would be restored last.
    for (void** slot : slots_) WriteSlot(slot, original_);
}

uint16_t GetX87ControlWord() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

// fnclex comes first: an exception flag still pending would otherwise raise its exception at the
// next x87 instruction once the new control word unmasks it.
void SetX87ControlWord(uint16_t cw) { __asm__ volatile("fnclex\n\tfldcw %0" ::"m"(cw)); }

uint32_t GetMxcsr() {
    uint32_t v;
    __asm__ volatile("stmxcsr %0" : "=m"(v));
    return v;
}

void SetMxcsr(uint32_t v) { __asm__ volatile("ldmxcsr %0" ::"m"(v)); }

HostFpu::HostFpu(uint16_t x87, uint32_t mxcsr)
    : savedX87_(GetX87ControlWord()), savedMxcsr_(GetMxcsr()), hostMxcsr_(mxcsr), x87_(x87) {
    Enter();
    // Read back instead of copied from x87, because the processor may not keep reserved bits as
    // they were written.
    hostX87_ = GetX87ControlWord();
}

// May be called again after Leave. The saved values are not refreshed, so Leave returns to the
// state at construction. Both registers belong to the thread, so Enter and Leave must run on the
// same one.
void HostFpu::Enter() {
    SetX87ControlWord(x87_);
    SetMxcsr(hostMxcsr_);
    entered_ = true;
}

void HostFpu::Leave() {
    if (!entered_) return;
    SetX87ControlWord(savedX87_);
    SetMxcsr(savedMxcsr_);
    entered_ = false;
}

bool IsFree(void* p) {
    // Zeroed first, so a failed query leaves State at 0 and the address does not count as free.
    MEMORY_BASIC_INFORMATION mbi{};
    ::VirtualQuery(p, &mbi, sizeof mbi);
    return mbi.State == MEM_FREE;
}

int32_t Add(HWND w, const LayerArgs& a) {
    return AddImgToLayers(w, a.file, a.left, a.top, a.width, a.height, a.srcLeft, a.srcTop,
                          a.hitMargin, a.mode, a.kind, a.visible, a.enabled, a.alpha, a.cursor);
}

// GetUpdateRgn fills an existing region, so an empty one is made first. The result is a snapshot:
// later invalidation does not change it, and FALSE leaves the erase pending.
UpdateRegion::UpdateRegion(HWND w) : rgn_(::CreateRectRgn(0, 0, 0, 0)) {
    ::GetUpdateRgn(w, rgn_, FALSE);
}

UpdateRegion::~UpdateRegion() { ::DeleteObject(rgn_); }

bool UpdateRegion::Is(const std::vector<RECT>& rects) const {
    HRGN expected = ::CreateRectRgn(0, 0, 0, 0);
    // The rectangles are joined, so order and overlap do not matter: (0,0,10,10) with (10,0,20,10)
    // equals a region of (0,0,20,10). An empty list matches only an empty update region.
    for (const RECT& r : rects) {
        HRGN one = ::CreateRectRgnIndirect(&r);
        ::CombineRgn(expected, expected, one, RGN_OR);
        ::DeleteObject(one);
    }
    bool same = ::EqualRgn(expected, rgn_) != 0;
    ::DeleteObject(expected);
    return same;
}

RECT UpdateRegion::Box() const {
    RECT r{};
    ::GetRgnBox(rgn_, &r);
    return r;
}

void PointerTo(HWND wnd, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(wnd, &p);
    ::SetCursorPos(p.x, p.y);
}

LRESULT SendPointer(HWND wnd, UINT msg, int x, int y) {
    // The real cursor moves first, so code that asks for the cursor position during the message
    // finds the same point as in lParam.
    PointerTo(wnd, x, y);
    // Only presses carry MK_LBUTTON; a WM_MOUSEMOVE sent this way reports no button held.
    return ::SendMessageA(wnd, msg, msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK ? MK_LBUTTON : 0,
                          MAKELPARAM(x, y));
}

::testing::AssertionResult ArgbNear(const char* ae, const char* ee, const char*, uint32_t actual,
                                    uint32_t expected, int tolerance) {
    // Goes from blue through green and red to alpha and fails at the first channel too far off.
    // With tolerance 2, 0xFF2060A0 against 0xFF2060A3 fails on blue, 3 apart; a difference of
    // exactly 2 would pass.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s is 0x%08X, %s is 0x%08X (tolerance %d per channel)",
                          ae, unsigned(actual), ee, unsigned(expected), tolerance);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace ts
