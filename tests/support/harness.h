// Test rig: real top-level windows under Wine, message pumping, pictures
// generated with GDI+, pixel reading and assertions with a tolerance.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/records.h"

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

// A fixture base that holds each test to a full teardown: it notes the live
// objects before the test, and afterwards runs UninitSkinor and checks that
// every object made since was released and no record is left.
class TeardownChecked : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    int live0 = 0;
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

// Moves the real cursor to client coordinates of a window.
void PointerTo(HWND wnd, int x, int y);
// Moves the cursor and delivers a pointer message through the window's procedure.
LRESULT SendPointer(HWND wnd, UINT msg, int x, int y);

::testing::AssertionResult ArgbNear(const char* ae, const char* ee, const char* te, uint32_t actual,
                                    uint32_t expected, int tolerance);

}  // namespace ts

// Compares each channel of two ARGB values within a tolerance.
#define EXPECT_ARGB(actual, expected, tol) EXPECT_PRED_FORMAT3(::ts::ArgbNear, actual, expected, tol)
