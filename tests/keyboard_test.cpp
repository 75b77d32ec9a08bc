// Keyboard stand-ins on real windows under Wine: which child windows stand in
// for a layer, clicks that go to the stand-in and the states the layers show
// afterwards, the focus frame following the focus and the UI state, and the
// hover frame coming back under a pointer that did not move.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "core/registry.h"
#include "input/stand_in.h"
#include "render/compose.h"
#include "render/geometry.h"
#include "support/harness.h"

namespace {

using ts::TestWindow;

constexpr int kW = 60, kH = 30;
// The frames' colours: normal, hover, pressed, disabled, then the same checked.
const std::vector<uint32_t> kColors{0xFF2040A0, 0xFF3060C0, 0xFF104080, 0xFF808080,
                                    0xFF20A040, 0xFF30C060, 0xFF108040, 0xFF709070};

const std::string& Strip(uint8_t kind) {
    static std::string four, eight;
    const bool checkable = kind == core::ikCheckBox || kind == core::ikRadio;
    std::string& p = checkable ? eight : four;
    if (p.empty())
        p = ts::WriteStrip(checkable ? "keys8.png" : "keys4.png", kW, kH,
                           std::vector<uint32_t>(kColors.begin(), kColors.begin() + (checkable ? 8 : 4)));
    return p;
}

int32_t AddLayer(HWND w, int x, int y, uint8_t kind) {
    return AddImgToLayers(w, Strip(kind).c_str(), x, y, 0, 0, 0, 0, 0, core::smNatural, kind, 1, 1,
                          1.0f, nullptr);
}

void EmptyRegion(HWND h) { ::SetWindowRgn(h, ::CreateRectRgn(0, 0, 0, 0), TRUE); }

HWND Child(HWND parent, DWORD buttonStyle, RECT r, const char* text = "choice") {
    return ::CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | buttonStyle,
                             r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

bool Checked(HWND button) { return ::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Click(HWND w, POINT at) {
    ts::SendPointer(w, WM_MOUSEMOVE, at.x, at.y);
    ts::SendPointer(w, WM_LBUTTONDOWN, at.x, at.y);
    ts::SendPointer(w, WM_LBUTTONUP, at.x, at.y);
}

RECT LayerRect(HWND w, int32_t index) { return core::ElementRect(*core::Element(ts::UI(w), index)); }
POINT Centre(HWND w, int32_t index) {
    RECT r = LayerRect(w, index);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// What the click callback saw.
struct Seen {
    int32_t index;
    bool layerChecked;
    bool standInChecked;
};
std::vector<Seen> gSeen;
HWND gStandIn = nullptr;
void __stdcall RecordClick(HWND w, int32_t index) {
    gSeen.push_back({index, core::Element(ts::UI(w), index)->Checked,
                     gStandIn && Checked(gStandIn)});
}

class KeyboardTest : public ts::AttachedWindowTest {
protected:
    KeyboardTest() : AttachedWindowTest(400, 300, 0x00FFFFFF) {}
    void SetUp() override {
        AttachedWindowTest::SetUp();
        gSeen.clear();
        gStandIn = nullptr;
        ASSERT_EQ(SetBGImage(*w, "", 0, 0, 400, 300, core::smStretch, 1, 1.0f, nullptr), 1);
    }
    void TearDown() override {
        gStandIn = nullptr;
        AttachedWindowTest::TearDown();
    }
};

// ---------------------------------------------------------------------------
// Which windows stand in, and what a click on the layer does then.

struct StandInCase {
    const char* name;
    bool emptyRegion;     // the button's own region is emptied
    bool inContainer;     // the button sits in a container whose region is emptied
    int offBy;            // the button's rectangle is this many pixels off the layer's
    bool disabled;        // the button is disabled
    bool standsIn;        // expected
};

TEST_F(KeyboardTest, ACheckBoxStandInTakesTheClickAndTheLayerShowsItsState) {
    const StandInCase cases[] = {
        {"EmptyRegionExactRect", true, false, 0, false, true},
        {"InAnEmptyContainer", false, true, 0, false, true},
        {"ShownButton", false, false, 0, false, false},
        {"OnePixelOff", true, false, 1, false, false},
        {"DisabledStandIn", true, false, 0, true, true},
    };
    for (const StandInCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWindow win(400, 300);
        ASSERT_EQ(AttachSkinor(win, false, 0x00FFFFFF), 1);
        const int32_t box = AddLayer(win, 40, 40, core::ikCheckBox);
        ASSERT_EQ(SetImgEvents(win, box, &RecordClick), 1);
        ASSERT_EQ(ApplyChanges(win), 1);
        HWND parent = win;
        POINT origin{0, 0};
        if (c.inContainer) {
            parent = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 200, win,
                                       nullptr, ::GetModuleHandleA(nullptr), nullptr);
            EmptyRegion(parent);
            origin = {10, 10};
        }
        RECT r{40 - origin.x + c.offBy, 40 - origin.y, 40 - origin.x + c.offBy + kW, 40 - origin.y + kH};
        HWND button = Child(parent, BS_AUTOCHECKBOX, r);
        if (c.emptyRegion) EmptyRegion(button);
        if (c.disabled) ::EnableWindow(button, FALSE);
        gStandIn = button;
        gSeen.clear();

        EXPECT_EQ(input::StandInOf(ts::UI(win), box), c.standsIn ? button : nullptr);
        EXPECT_EQ(input::LayerStoodInBy(ts::UI(win), button), c.standsIn ? box : core::kNoIndex);

        Click(win, Centre(win, box));
        const bool expectChecked = !(c.standsIn && c.disabled);
        EXPECT_EQ(core::Element(ts::UI(win), box)->Checked, expectChecked);
        // A stand-in is what changed; otherwise the button is left alone.
        EXPECT_EQ(Checked(button), c.standsIn && !c.disabled);
        ASSERT_EQ(gSeen.size(), 1u);
        // The callback runs after the layer shows the stand-in's state.
        EXPECT_EQ(gSeen[0].layerChecked, expectChecked);
        EXPECT_EQ(gSeen[0].standInChecked, c.standsIn && !c.disabled);

        Click(win, Centre(win, box));
        EXPECT_FALSE(core::Element(ts::UI(win), box)->Checked);
        EXPECT_FALSE(Checked(button));
        ASSERT_EQ(DetachSkinor(win), 1);
    }
}

TEST_F(KeyboardTest, ARadioStandInChecksItselfAndTheGroupFollows) {
    // Two radio layers whose stand-ins are one group of a container, and a
    // third radio layer without one.
    const int32_t a = AddLayer(*w, 20, 20, core::ikRadio);
    const int32_t b = AddLayer(*w, 100, 20, core::ikRadio);
    const int32_t lone = AddLayer(*w, 180, 20, core::ikRadio);
    ASSERT_EQ(SetImgChecked(*w, a, 1), 1);
    ASSERT_EQ(SetImgChecked(*w, lone, 1), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    HWND group = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 170, 100, *w,
                                   nullptr, ::GetModuleHandleA(nullptr), nullptr);
    EmptyRegion(group);
    HWND ra = Child(group, BS_AUTORADIOBUTTON | WS_GROUP, RECT{20, 20, 20 + kW, 20 + kH}, "&First");
    HWND rb = Child(group, BS_AUTORADIOBUTTON, RECT{100, 20, 100 + kW, 20 + kH}, "&Second");
    ::SendMessageA(ra, BM_SETCHECK, BST_CHECKED, 0);

    Click(*w, Centre(*w, b));
    EXPECT_TRUE(Checked(rb));
    EXPECT_FALSE(Checked(ra));
    EXPECT_TRUE(core::Element(ts::UI(*w), b)->Checked);
    EXPECT_FALSE(core::Element(ts::UI(*w), a)->Checked);
    // A layer without a stand-in keeps the state the script gave it.
    EXPECT_TRUE(core::Element(ts::UI(*w), lone)->Checked);
    // What shows is the new state: a checked frame on b, an unchecked one on a.
    ASSERT_TRUE(render::Compose(ts::UI(*w)));
    EXPECT_ARGB(ts::BufferPixel(*w, Centre(*w, a).x, Centre(*w, a).y), kColors[0], 24);
    EXPECT_ARGB(ts::BufferPixel(*w, Centre(*w, b).x, Centre(*w, b).y), kColors[5], 24);
}

TEST_F(KeyboardTest, APushButtonStandInActsOncePerClick) {
    const int32_t button = AddLayer(*w, 20, 20, core::ikButton);
    ASSERT_EQ(ApplyChanges(*w), 1);
    HWND stock = Child(*w, BS_PUSHBUTTON, RECT{20, 20, 20 + kW, 20 + kH}, "&Next");
    EmptyRegion(stock);
    w->ClearLog();
    Click(*w, Centre(*w, button));
    // BN_CLICKED reaches the window's own procedure as WM_COMMAND, once.
    EXPECT_EQ(w->Count(WM_COMMAND), 1);
    Click(*w, Centre(*w, button));
    EXPECT_EQ(w->Count(WM_COMMAND), 2);
}

// ---------------------------------------------------------------------------
// The focus frame.

uint32_t Pixel(HWND w, int x, int y) { return ts::BufferPixel(w, x, y); }

// The buffer as it is, and as a whole composition makes it.
std::vector<uint32_t> Buffer(HWND w) {
    std::vector<uint32_t> px;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) px.push_back(Pixel(w, x, y));
    return px;
}
std::vector<uint32_t> WholeComposition(HWND w) {
    EXPECT_TRUE(render::Compose(ts::UI(w), true));
    return Buffer(w);
}

// Windows keeps a top-level window's UI state in DefWindowProc: a
// WM_CHANGEUISTATE that changes it comes back as WM_UPDATEUISTATE, which
// stores it, and WM_QUERYUISTATE reads it. Wine's DefWindowProc keeps none
// (focus cues always show there), so the window of this test keeps its own,
// as Windows does.
WPARAM gUiState = 0;
LRESULT CALLBACK UiStateProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CHANGEUISTATE: {
        WPARAM next = LOWORD(wp) == UIS_SET ? (gUiState | HIWORD(wp)) : (gUiState & ~WPARAM(HIWORD(wp)));
        if (next != gUiState) ::SendMessageA(wnd, WM_UPDATEUISTATE, wp, 0);
        return 0;
    }
    case WM_UPDATEUISTATE:
        gUiState = LOWORD(wp) == UIS_SET ? (gUiState | HIWORD(wp)) : (gUiState & ~WPARAM(HIWORD(wp)));
        return 0;
    case WM_QUERYUISTATE:
        return LRESULT(gUiState);
    default:
        return ::DefWindowProcA(wnd, msg, wp, lp);
    }
}

struct UiStateWindow {
    HWND wnd = nullptr;
    UiStateWindow() {
        static ATOM atom = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &UiStateProc;
            wc.hInstance = ::GetModuleHandleA(nullptr);
            wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
            wc.lpszClassName = "SkinorUiStateTest";
            return ::RegisterClassA(&wc);
        }();
        (void)atom;
        gUiState = 0;
        wnd = ::CreateWindowExA(0, "SkinorUiStateTest", "", WS_POPUP | WS_VISIBLE, 100, 100, 400,
                                300, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
    ~UiStateWindow() { ::DestroyWindow(wnd); }
    HWND operator*() const { return wnd; }
};

TEST_F(KeyboardTest, TheFocusFrameFollowsTheFocusAndTheUiState) {
    UiStateWindow uw;
    const UiStateWindow& w = uw;
    ASSERT_EQ(AttachSkinor(*w, false, 0x00FFFFFF), 1);
    ASSERT_EQ(SetBGImage(*w, "", 0, 0, 400, 300, core::smStretch, 1, 1.0f, nullptr), 1);
    const int32_t first = AddLayer(*w, 20, 20, core::ikCheckBox);
    const int32_t second = AddLayer(*w, 120, 20, core::ikButton);
    ASSERT_EQ(ApplyChanges(*w), 1);
    HWND one = Child(*w, BS_AUTOCHECKBOX, RECT{20, 20, 20 + kW, 20 + kH});
    HWND two = Child(*w, BS_PUSHBUTTON, RECT{120, 20, 120 + kW, 20 + kH});
    EmptyRegion(one);
    EmptyRegion(two);
    HWND elsewhere = Child(*w, BS_PUSHBUTTON, RECT{300, 200, 380, 230});
    ::SendMessageA(*w, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    ::SetForegroundWindow(*w);

    auto ringOn = [&](int32_t index) {
        RECT r = LayerRect(*w, index);
        // At 96 dpi: a black band two pixels wide inside the edge, then one white.
        return Pixel(*w, r.left, (r.top + r.bottom) / 2) == 0xFF000000 &&
               Pixel(*w, r.left + 1, r.top + 1) == 0xFF000000 &&
               Pixel(*w, r.left + 2, (r.top + r.bottom) / 2) == 0xFFFFFFFF &&
               Pixel(*w, r.right - 1, r.bottom - 1) == 0xFF000000;
    };
    auto frameShows = [&](int32_t index) {
        RECT r = LayerRect(*w, index);
        return bool(ts::ArgbNear("", "", "", Pixel(*w, r.left, (r.top + r.bottom) / 2),
                                 kColors[0], 24));
    };

    ts::ValidateAll(*w);
    ::SetFocus(one);
    EXPECT_TRUE(ringOn(first));
    EXPECT_TRUE(frameShows(second));
    EXPECT_INVALIDATED(*w, LayerRect(*w, first));
    EXPECT_EQ(Buffer(*w), WholeComposition(*w));

    ts::ValidateAll(*w);
    ::SetFocus(two);
    EXPECT_TRUE(frameShows(first));
    EXPECT_TRUE(ringOn(second));
    EXPECT_INVALIDATED(*w, LayerRect(*w, first), LayerRect(*w, second));
    EXPECT_EQ(Buffer(*w), WholeComposition(*w));

    // Windows hides focus cues until the keyboard is used.
    ::SendMessageA(*w, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    EXPECT_TRUE(frameShows(second));
    ::SendMessageA(*w, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    EXPECT_TRUE(ringOn(second));

    // A window that stands in for nothing takes the frame away.
    ::SetFocus(elsewhere);
    EXPECT_TRUE(frameShows(second));
    EXPECT_EQ(Buffer(*w), WholeComposition(*w));

    // A layer moved off its stand-in loses the frame once the window looks
    // at the focus again, after the script's calls.
    ::SetFocus(one);
    ASSERT_TRUE(ringOn(first));
    ASSERT_EQ(SetImgPosition(*w, first, 30, 60), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    EXPECT_TRUE(ts::WaitFor([&] { return frameShows(first); }));
    EXPECT_EQ(Buffer(*w), WholeComposition(*w));
}

// ---------------------------------------------------------------------------
// A pointer that did not move.

TEST_F(KeyboardTest, TheElementUnderAStillPointerShowsItsHoverFrameAfterTheCalls) {
    struct Case {
        const char* name;
        std::function<void(HWND, int32_t a, int32_t b)> calls;
        bool aHovered, bHovered;
    };
    const Case cases[] = {
        // A page change enables the button under the pointer again.
        {"EnabledAgain", [](HWND w, int32_t a, int32_t) { SetImgEnabled(w, a, 1); }, true, false},
        {"SameBoundsAgain",
         [](HWND w, int32_t a, int32_t) {
             SetImgBounds(w, a, 20, 20, 0, 0, 0, 0, 0, core::smNatural, core::ikButton);
         },
         true, false},
        {"AnotherLayerComesOverIt",
         [](HWND w, int32_t, int32_t b) { SetImgPosition(w, b, 20, 20); }, false, true},
        {"ItGoes", [](HWND w, int32_t a, int32_t) { SetImgVisible(w, a, 0); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWindow win(400, 300);
        ASSERT_EQ(AttachSkinor(win, false, 0x00FFFFFF), 1);
        ASSERT_EQ(SetBGImage(win, "", 0, 0, 400, 300, core::smStretch, 1, 1.0f, nullptr), 1);
        const int32_t a = AddLayer(win, 20, 20, core::ikButton);
        const int32_t b = AddLayer(win, 200, 200, core::ikButton);
        ASSERT_EQ(ApplyChanges(win), 1);
        ts::SendPointer(win, WM_MOUSEMOVE, 40, 30);
        ASSERT_EQ(core::Element(ts::UI(win), a)->State, core::isHover);
        c.calls(win, a, b);
        ASSERT_EQ(ApplyChanges(win), 1);
        auto settled = [&] {
            return (core::Element(ts::UI(win), a)->State == core::isHover) == c.aHovered &&
                   (core::Element(ts::UI(win), b)->State == core::isHover) == c.bHovered;
        };
        EXPECT_TRUE(ts::WaitFor(settled));
        // What shows under the pointer is that frame.
        ASSERT_TRUE(render::Compose(ts::UI(win)));
        if (c.aHovered) EXPECT_ARGB(Pixel(win, 40, 30), kColors[1], 24);
        if (c.bHovered) EXPECT_ARGB(Pixel(win, 40, 30), kColors[1], 24);
        ASSERT_EQ(DetachSkinor(win), 1);
    }
}

}  // namespace
