// Hints on real windows under Wine: SetImgText's hint bit gives an element a
// tooltip that shows when the pointer rests on it, with its text, in the
// window's character set; the caption is left alone.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "api/exports.h"
#include "core/registry.h"
#include "input/window.h"
#include "support/harness.h"

namespace {

using ts::TestWindow;

constexpr int32_t kHint = 64;

bool SetText(HWND w, int32_t index, const char* text, int32_t style) {
    core::TCaptionColor colors[8]{};
    for (auto& c : colors) c = {0x00FFFFFF, 255, {0, 0, 0}};
    return SetImgText(w, index, text, 0, 0, 80, 20, 1, 1, "Arial", 9.0f, style, colors, 0) != 0;
}

HWND TipOf(HWND w) { return input::WindowOf(ts::UI(w)).hints.Tooltip.get(); }

// The tooltip's text as it shows it (it asks its owner, as when it pops up).
std::wstring TipText(HWND tip, HWND owner) {
    wchar_t buf[256] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = owner;
    tool.uId = 1;
    tool.lpszText = buf;
    ::SendMessageW(tip, TTM_GETTEXTW, 256, LPARAM(&tool));
    return buf;
}

LRESULT CALLBACK NarrowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return ::DefWindowProcA(w, m, wp, lp); }
LRESULT CALLBACK WideProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(w, m, wp, lp); }

HWND NewWindow(bool wide) {
    if (wide)
        return ::CreateWindowExW(0, ts::WideWindowClass(WideProc), L"hints", WS_POPUP | WS_VISIBLE,
                                 100, 100, 300, 200, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                 nullptr);
    return ::CreateWindowExA(0, ts::WindowClass(NarrowProc), "hints", WS_POPUP | WS_VISIBLE, 100,
                             100, 300, 200, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

class HintsTest : public ts::TeardownChecked {};

TEST_F(HintsTest, TheHintOfTheElementUnderThePointerShows) {
    struct Case {
        const char* name;
        bool wide;  // a Unicode window (every Inno Setup 6 form)
        const char* hint;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"Narrow", false, "Installs the program", L"Installs the program"},
        // UTF-8 with its mark, as SkinorUtf8 makes it: Cyrillic in any code page.
        {"WideUtf8", true, "\xEF\xBB\xBF\xD0\xA3\xD1\x81\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xBA\xD0\xB0",
         L"\x0423\x0441\x0442\x0430\x043D\x043E\x0432\x043A\x0430"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = NewWindow(c.wide);
        ASSERT_TRUE(w);
        ASSERT_EQ(AttachSkinor(w, false, 0x00FFFFFF), 1);
        ASSERT_EQ(SetBGImage(w, "", 0, 0, 300, 200, core::smStretch, 1, 1.0f, nullptr), 1);
        const int32_t a = AddImgToLayers(w, "", 20, 20, 80, 30, 0, 0, 0, core::smStretch,
                                         core::ikButton, 1, 1, 1.0f, nullptr);
        ASSERT_EQ(AddImgToLayers(w, "", 150, 20, 80, 30, 0, 0, 0, core::smStretch, core::ikButton,
                                 1, 1, 1.0f, nullptr),
                  a + 1);
        ASSERT_TRUE(SetText(w, a, "Install", 0));
        ASSERT_TRUE(SetText(w, a, c.hint, kHint));
        ASSERT_EQ(ApplyChanges(w), 1);
        // The caption is the one set before, not the hint.
        EXPECT_EQ(core::Element(ts::UI(w), a)->Text, L"Install");
        EXPECT_EQ(core::Element(ts::UI(w), a)->Hint, c.shown);
        // No tooltip until the pointer comes onto an element with a hint.
        ts::SendPointer(w, WM_MOUSEMOVE, 190, 35);
        EXPECT_EQ(TipOf(w), nullptr);

        ts::SendPointer(w, WM_MOUSEMOVE, 60, 35);
        HWND tip = TipOf(w);
        ASSERT_TRUE(tip);
        // The tooltip shows once the pointer has rested for its delay, after the one
        // move that brought it onto the element: no queued move may help (the system
        // may queue one for SetCursorPos).
        MSG m;
        while (::PeekMessageW(&m, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {}
        EXPECT_TRUE(ts::WaitFor([&] {
            while (::PeekMessageW(&m, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {}
            return ::IsWindowVisible(tip) != 0;
        }, 4000));
        EXPECT_EQ(TipText(tip, w), c.shown);

        // Onto an element without a hint: the tip goes and stays away.
        ts::SendPointer(w, WM_MOUSEMOVE, 190, 35);
        EXPECT_TRUE(ts::WaitFor([&] { return !::IsWindowVisible(tip); }));
        ::Sleep(800);
        ts::Pump();
        EXPECT_FALSE(::IsWindowVisible(tip));

        // An empty hint removes it; refused text changes nothing.
        ASSERT_TRUE(SetText(w, a, "", kHint));
        EXPECT_TRUE(core::Element(ts::UI(w), a)->Hint.empty());
        EXPECT_FALSE(SetText(w, 99, "x", kHint));
        ASSERT_EQ(DetachSkinor(w), 1);
        ::DestroyWindow(w);
        EXPECT_FALSE(::IsWindow(tip));
    }
}

}  // namespace
