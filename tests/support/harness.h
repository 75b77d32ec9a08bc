// Test rig: real top-level windows under Wine, message pumping, pictures
// generated with GDI+, pixel reading and assertions with a tolerance.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/edit.h"
#include "core/records.h"
#include "input/window.h"
#include "render/canvas.h"

namespace ts {

// A real top-level window of the test class (CS_DBLCLKS); its own procedure
// logs every message it receives.
class TestWindow {
public:
    explicit TestWindow(int width = 400, int height = 300, bool visible = true, int x = 100,
                        int y = 100, DWORD style = WS_POPUP);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND get() const { return wnd_; }
    operator HWND() const { return wnd_; }
    // Messages that reached the window's own procedure, oldest first.
    const std::vector<UINT>& Received() const;
    int Count(UINT msg) const;
    void ClearLog();

private:
    HWND wnd_ = nullptr;
};

WNDPROC TestWindowProc();
// The name of a window class of the test windows' kind (CS_DBLCLKS, the arrow
// cursor, the window colour) whose procedure is `proc`; registered once, on
// first use. A window of the class for another procedure is no TestWindow:
// nothing logs its messages.
const char* WindowClass(WNDPROC proc);
// The same for a Unicode window class (RegisterClassW): its windows are
// Unicode windows, whose procedure is replaced and called with the wide
// functions.
const wchar_t* WideWindowClass(WNDPROC proc);
// Called by every test window's own procedure for each message it receives.
std::function<void(HWND, UINT)>& OwnProcHook();

// Dispatches every queued message of this thread.
void Pump();
// Pumps until pred() holds or the deadline passes; returns pred().
bool WaitFor(const std::function<bool()>& pred, int ms = 2000);

// Validates the whole window, so that a later GetUpdateRect shows only what
// the code under test invalidated.
void ValidateAll(HWND wnd);
// The update rectangle, or an empty one.
RECT UpdateRect(HWND wnd);

// A 32-bit top-down capture of what WM_ERASEBKGND paints, on a memory DC
// prefilled with `prefill` (0x00RRGGBB).
struct Capture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB as GDI stores them
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
Capture PaintErase(HWND wnd, int width, int height, uint32_t prefill = 0x00808080);

// ARGB of a pixel of a window's back buffer, an element's frame.
uint32_t BufferPixel(HWND wnd, int x, int y);
// An element's frame pixel is in frame coordinates; one outside the part the
// buffer shows, which is all that is rendered, is rendered alone to be read.
uint32_t FramePixel(HWND wnd, int index, int x, int y);
// Saves a window's back buffer or any element frame as a PNG (for looking at).
bool SaveBuffer(HWND wnd, const std::wstring& path);

// A folder of this process for generated files.
std::string TempDir();
std::string TempPath(const std::string& name);

// Writes a PNG of width x height whose pixel colour is given by fn(x, y) (ARGB).
std::string WritePng(const std::string& name, int width, int height,
                     const std::function<uint32_t(int, int)>& fn);
// A vertical strip of frames, each solid in its colour (ARGB), frameHeight rows each.
std::string WriteStrip(const std::string& name, int width, int frameHeight,
                       const std::vector<uint32_t>& colors);

core::TSkinor& UI(HWND wnd);  // the registered record; fails the test if absent
// What the rooms keep beside the record: rendering's canvas, an element's
// frames (nullptr for an index rendering has not seen), the pointer state.
render::Canvas& Canvas(HWND wnd);
render::ElementFrames* Frames(HWND wnd, int32_t index);
// The size of an element's current frame, 0 when it has none. A frame that is
// wholly rendered (the window shows all of it) is measured on its bitmap.
unsigned FrameWidth(HWND wnd, int32_t index);
unsigned FrameHeight(HWND wnd, int32_t index);
input::Pointer& Pointer(HWND wnd);

// A fixture base that holds each test to a full teardown: it notes the live
// objects before the test, and afterwards runs UninitSkinor and checks that
// every object made since was released and no record is left.
class TeardownChecked : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    int live0 = 0;
};

// A fixture base with one test window of the given size attached to the skin
// with a fill colour. The window is made and attached in SetUp, once the live
// objects are noted, and is left attached: TeardownChecked's UninitSkinor
// releases its record before the window goes.
class AttachedWindowTest : public TeardownChecked {
protected:
    AttachedWindowTest(int width, int height, COLORREF backColor = 0)
        : width_(width), height_(height), backColor_(backColor) {}
    void SetUp() override;
    std::unique_ptr<TestWindow> w;

private:
    int width_, height_;
    COLORREF backColor_;
};

// Writes `bytes` to a file of TempDir() and returns its path.
std::string WriteBytes(const std::string& name, const std::string& bytes);

// Points the test program's import of `function` from `dll` (every slot of its
// import address table that holds it) at `replacement` while the object
// lives. The library is linked into the program, so its calls to the system
// DLLs go through these slots; calls made inside the system DLLs do not.
class ImportHook {
public:
    ImportHook(const char* dll, const char* function, const void* replacement);
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;
    // False when the program does not import the function by name.
    explicit operator bool() const { return !slots_.empty(); }
    // What the slots held before: the real function.
    template <typename Fn>
    Fn Original() const {
        return reinterpret_cast<Fn>(original_);
    }

private:
    std::vector<void**> slots_;
    void* original_ = nullptr;
};

// x87 control word helpers for the host's floating-point environment.
uint16_t GetX87ControlWord();
void SetX87ControlWord(uint16_t cw);
uint32_t GetMxcsr();
void SetMxcsr(uint32_t v);

// The control words a Delphi host runs with: invalid operation, zero divide
// and overflow unmasked.
constexpr uint16_t kHostX87 = 0x1332;
constexpr uint32_t kHostMxcsr = 0x1900;

// Plays the host's floating-point environment: sets the host's control words
// and gives the test's own back in Leave() or at the end of the scope, so
// that assertions never run with exceptions unmasked.
class HostFpu {
public:
    explicit HostFpu(uint16_t x87 = kHostX87, uint32_t mxcsr = kHostMxcsr);
    ~HostFpu() { Leave(); }
    HostFpu(const HostFpu&) = delete;
    HostFpu& operator=(const HostFpu&) = delete;
    // The host's x87 word as it reads back (bit 6 always reads as 1).
    uint16_t X87() const { return hostX87_; }
    uint32_t Mxcsr() const { return hostMxcsr_; }
    // Sets the host's words again after Leave().
    void Enter();
    void Leave();

private:
    uint16_t savedX87_, hostX87_ = 0;
    uint32_t savedMxcsr_, hostMxcsr_;
    uint16_t x87_;
    bool entered_ = false;
};

// True when no allocation holds the address (a released VirtualAlloc block).
bool IsFree(void* p);

// AddImgToLayers with named arguments.
struct LayerArgs {
    const char* file = "";
    int32_t left = 0, top = 0, width = 0, height = 0, srcLeft = 0, srcTop = 0, hitMargin = 0;
    uint8_t mode = core::smNatural, kind = core::ikImage, visible = 1, enabled = 1;
    float alpha = 1.0f;
    HCURSOR cursor = nullptr;
};
int32_t Add(HWND w, const LayerArgs& a);

// The window's update region, read after ValidateAll and the call under test.
class UpdateRegion {
public:
    explicit UpdateRegion(HWND w);
    ~UpdateRegion();
    UpdateRegion(const UpdateRegion&) = delete;
    UpdateRegion& operator=(const UpdateRegion&) = delete;
    // True when the region is exactly the union of the rectangles.
    bool Is(const std::vector<RECT>& rects) const;
    RECT Box() const;

private:
    HRGN rgn_;
};

// Moves the real cursor to client coordinates of a window.
void PointerTo(HWND wnd, int x, int y);
// Moves the cursor and delivers a pointer message through the window's procedure.
LRESULT SendPointer(HWND wnd, UINT msg, int x, int y);

::testing::AssertionResult ArgbNear(const char* ae, const char* ee, const char* te, uint32_t actual,
                                    uint32_t expected, int tolerance);

}  // namespace ts

// The update region is exactly the union of the rectangles given.
#define EXPECT_INVALIDATED(w, ...)                                                          \
    do {                                                                                    \
        ::ts::UpdateRegion region_(w);                                                      \
        RECT box_ = region_.Box();                                                          \
        EXPECT_TRUE(region_.Is(std::vector<RECT>{__VA_ARGS__}))                             \
            << "update region box " << box_.left << "," << box_.top << "," << box_.right    \
            << "," << box_.bottom;                                                          \
    } while (0)

// Compares each channel of two ARGB values within a tolerance.
#define EXPECT_ARGB(actual, expected, tol) EXPECT_PRED_FORMAT3(::ts::ArgbNear, actual, expected, tol)
