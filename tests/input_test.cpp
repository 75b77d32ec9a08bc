// Hit testing and the pointer state machine on real windows under Wine: hit
// rectangles, alpha sampling, states, clicks, window moves, cursors, leave
// tracking, the shown notification, and callbacks that detach or tear down.
#include <windows.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "core/registry.h"
#include "input/hit_index.h"
#include "input/window_proc.h"
#include "platform/gdiplus.h"
#include "render/geometry.h"
#include "support/harness.h"

// Every allocation of this program goes through these. While a watch is open,
// freed blocks are filled with a pattern and held back instead of returned,
// so that a write through a dangling pointer shows as a changed byte.
namespace freed {
struct Block {
    unsigned char* p;
    size_t n;
};
constexpr size_t kMax = 1 << 14;
constexpr unsigned char kFill = 0xDD;
Block held[kMax];
size_t count = 0;
bool on = false;
}  // namespace freed

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
namespace freed {
void Free(void* p) noexcept {
    if (!p) return;
    if (on && count < kMax) {
        // malloc'd by every operator new above, so msvcrt knows its size.
        size_t n = _msize(p);
        std::memset(p, kFill, n);
        held[count++] = {static_cast<unsigned char*>(p), n};
        return;
    }
    std::free(p);
}
}  // namespace freed

void operator delete(void* p) noexcept { freed::Free(p); }
void operator delete[](void* p) noexcept { freed::Free(p); }
void operator delete(void* p, size_t) noexcept { freed::Free(p); }
void operator delete[](void* p, size_t) noexcept { freed::Free(p); }

namespace {

using core::TGPImgRec;
using core::TSkinor;
using ts::TestWindow;

constexpr UINT kXButtonDown = 0x020B, kXButtonUp = 0x020C, kXButtonDblClk = 0x020D;
constexpr UINT kMouseHWheel = 0x020E;
constexpr UINT kMarker = WM_APP + 7;

// Holds back every block freed while it is open; Close() reports how many of
// them were written to after their release.
class FreedMemoryWatch {
public:
    FreedMemoryWatch() {
        freed::count = 0;
        freed::on = true;
    }
    ~FreedMemoryWatch() { Release(); }
    bool Holds(const void* p) const {
        for (size_t i = 0; i < freed::count; ++i)
            if (freed::held[i].p == p) return true;
        return false;
    }
    int Close() {
        if (!freed::on) return written_;
        freed::on = false;
        for (size_t i = 0; i < freed::count; ++i) {
            const freed::Block& b = freed::held[i];
            for (size_t k = 0; k < b.n; ++k)
                if (b.p[k] != freed::kFill) {
                    ++written_;
                    break;
                }
        }
        return written_;
    }
    // Gives the held blocks back; call after the last Holds().
    void Release() {
        Close();
        for (size_t i = 0; i < freed::count; ++i) std::free(freed::held[i].p);
        freed::count = 0;
    }

private:
    int written_ = 0;
};

// ---------------------------------------------------------------------------
// Pictures: strips of 40 x 20 frames, each frame one solid colour, so that the
// frame an element shows can be read back from any pixel in its middle.

constexpr int kW = 40, kH = 20;
constexpr uint32_t kFrameColors[8] = {0xFFC00000, 0xFF00C000, 0xFF0000C0, 0xFFC0C000,
                                      0xFFC000C0, 0xFF00C0C0, 0xFF606060, 0xFFFFFFFF};
constexpr uint32_t kBgColor = 0xFF3070B0;

const std::string& Strip(uint8_t kind) {
    static std::map<int, std::string> paths;
    int frames = core::FrameCount(kind);
    std::string& p = paths[frames];
    if (p.empty())
        p = ts::WriteStrip("frames" + std::to_string(frames) + ".png", kW, kH,
                           std::vector<uint32_t>(kFrameColors, kFrameColors + frames));
    return p;
}

const std::string& BgPicture() {
    static std::string p = ts::WritePng("bg.png", 4, 4, [](int, int) { return kBgColor; });
    return p;
}

int FrameOf(uint32_t argb) {
    for (int i = 0; i < 8; ++i) {
        bool same = true;
        for (int shift = 0; shift < 32; shift += 8)
            same = same && std::abs(int((argb >> shift) & 0xFF) - int((kFrameColors[i] >> shift) & 0xFF)) <= 24;
        if (same) return i;
    }
    return -1;
}

POINT Centre(HWND w, int32_t index) {
    const TGPImgRec& e = *core::Element(ts::UI(w), index);
    return {e.Left + e.Width / 2, e.Top + e.Height / 2};
}

// The frame in the element's FrameBitmap, and the one composed into the buffer.
int RenderedFrame(HWND w, int32_t index) {
    const TGPImgRec& e = *core::Element(ts::UI(w), index);
    return FrameOf(ts::FramePixel(w, index, e.Width / 2, e.Height / 2));
}
int ComposedFrame(HWND w, int32_t index) {
    POINT c = Centre(w, index);
    return FrameOf(ts::BufferPixel(w, c.x, c.y));
}

// Composition fills the buffer with BackColor before anything else; a fresh
// colour showing where no element lies tells that the last event recomposed.
constexpr POINT kFillProbe{350, 150};
void MarkStale(HWND w) {
    static int k = 0;
    k = (k + 37) % 256;
    ts::UI(w).BackColor = RGB(k, 0x5A, 0xA5);
}
bool Recomposed(HWND w) {
    return ts::BufferPixel(w, kFillProbe.x, kFillProbe.y) ==
           core::ColorRefToArgb(ts::UI(w).BackColor, 255);
}

int32_t AddLayer(HWND w, int x, int y, uint8_t kind, HCURSOR cursor = nullptr) {
    return AddImgToLayers(w, Strip(kind).c_str(), x, y, 0, 0, 0, 0, 0, core::smNatural, kind, 1, 1,
                          1.0f, cursor);
}

void SetBackground(HWND w, HCURSOR cursor = nullptr) {
    ASSERT_EQ(SetBGImage(w, BgPicture().c_str(), 0, 0, 300, 300, core::smStretch, 1, 1.0f, cursor), 1);
}

// ---------------------------------------------------------------------------
// Click callbacks record what the script would see when called.

struct Click {
    HWND wnd;
    int32_t index;
    int state = -1;
    bool checked = false;
    bool composedFirst = false;  // recomposed with the element's new frame
    bool captured = false;
    bool dragging = false;
};
std::vector<Click> gClicks;
std::function<void(HWND, int32_t)> gOnClick;  // runs inside the recorder

void __stdcall RecordClick(HWND w, int32_t index) {
    Click c{w, index};
    if (TSkinor* ui = core::FindUI(w)) {
        const TGPImgRec& e = *core::Element(*ui, index);
        c.state = e.State;
        c.checked = e.Checked;
        c.dragging = input::PointerOf(*ui).Dragging;
        c.composedFirst = Recomposed(w) && (index < 0 || ComposedFrame(w, index) == RenderedFrame(w, index));
    }
    c.captured = ::GetCapture() == w;
    gClicks.push_back(c);
    auto then = gOnClick;  // the hook may replace itself
    if (then) then(w, index);
}

std::string ClickNames() {
    std::string s;
    for (const Click& c : gClicks) s += c.index < 0 ? 'g' : char('A' + c.index);
    return s;
}

int gShown = 0;
HWND gShownWnd = nullptr;
uint16_t gShownCw = 0;
void __stdcall RecordShow(HWND w) {
    ++gShown;
    gShownWnd = w;
    gShownCw = ts::GetX87ControlWord();
}

// A click block as a host builds it: reserved with VirtualAlloc, jumping on to
// the real procedure, so that the return address stays outside the block.
void* MakeThunk(void* target) {
    auto* p = static_cast<uint8_t*>(
        ::VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    p[0] = 0xE9;
    int32_t rel = int32_t(reinterpret_cast<uint8_t*>(target) - (p + 5));
    std::memcpy(p + 1, &rel, 4);
    ::FlushInstructionCache(::GetCurrentProcess(), p, 5);
    return p;
}
using ts::IsFree;

// Posts a marker and pumps until it arrives: whatever was posted before it has
// been dispatched by then.
void Drain(const TestWindow& w) {
    int before = w.Count(kMarker);
    ::PostMessageA(w, kMarker, 0, 0);
    ASSERT_TRUE(ts::WaitFor([&] { return w.Count(kMarker) > before; }));
}

class InputTest : public ts::TeardownChecked {
protected:
    void SetUp() override {
        TeardownChecked::SetUp();
        gClicks.clear();
        gOnClick = nullptr;
        gShown = 0;
        gShownWnd = nullptr;
    }
    void TearDown() override {
        gOnClick = nullptr;
        ts::OwnProcHook() = nullptr;
        TeardownChecked::TearDown();
    }
};

// Four 40 x 20 layers over a background picture that covers x < 300, so the
// strip to its right shows only the fill colour: A and B push buttons, C a
// check box, D a disabled push button whose State is still isNormal. Every
// element records its clicks.
struct Board {
    enum : int32_t { A = 0, B = 1, C = 2, D = 3 };
    TestWindow w{400, 300};
    explicit Board(bool background = true, bool draggable = false) {
        EXPECT_EQ(AttachSkinor(w, draggable, 0x00FFFFFF), 1);
        if (background) SetBackground(w);
        EXPECT_EQ(AddLayer(w, 20, 20, core::ikButton), A);
        EXPECT_EQ(AddLayer(w, 100, 20, core::ikButton), B);
        EXPECT_EQ(AddLayer(w, 20, 80, core::ikCheckBox), C);
        EXPECT_EQ(AddLayer(w, 20, 140, core::ikButton), D);
        ResetD();
        for (int32_t i = -1; i <= D; ++i) EXPECT_EQ(SetImgEvents(w, i, &RecordClick), 1);
        EXPECT_EQ(ApplyChanges(w), 1);
    }
    // Disabled, yet in State isNormal: SetImgBounds resets State and keeps Enabled.
    void ResetD() {
        EXPECT_EQ(SetImgEnabled(w, D, 0), 1);
        EXPECT_EQ(SetImgBounds(w, D, 20, 140, 0, 0, 0, 0, 0, core::smNatural, core::ikButton), 1);
        EXPECT_EQ(ApplyChanges(w), 1);
    }
    static POINT At(char where) {
        switch (where) {
        case 'A': return {40, 30};
        case 'B': return {120, 30};
        case 'C': return {40, 90};
        case 'D': return {40, 150};
        case 'h': return {200, 220};  // the background picture, elsewhere
        default: return {250, 250};  // the background picture
        }
    }
    void Send(UINT msg, char where) const {
        POINT p = At(where);
        ts::SendPointer(w, msg, p.x, p.y);
    }
};

// ---------------------------------------------------------------------------
// Hit rectangles

std::string Str(RECT r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%ld, %ld, %ld, %ld)", r.left, r.top, r.right, r.bottom);
    return buf;
}

TEST(HitRectangle, MarginRules) {
    struct Case {
        const char* name;
        input::HitRectInput in;  // SizeMode, Kind, HitMargin, Left, Top, Width, Height, picture W, H
        RECT want;
    };
    const Case cases[] = {
        {"natural: shrunk on all four sides", {0, 3, 5, 10, 10, 100, 50, 100, 50}, {15, 15, 105, 55}},
        {"size mode 9 is natural", {9, 3, 5, 10, 10, 100, 50, 7, 7}, {15, 15, 105, 55}},
        {"natural: a negative margin grows it", {0, 3, -2, 10, 10, 20, 20, 20, 20}, {8, 8, 32, 32}},
        {"stretch: margin scaled from picture pixels", {1, 1, 10, 7, 3, 100, 50, 200, 400}, {12, 8, 102, 48}},
        {"stretch: ceiling of the doubled margin", {1, 3, 1, 0, 0, 3, 3, 10, 10}, {1, 1, 3, 3}},
        {"stretch: negative fractional margin", {1, 3, -1, 0, 0, 5, 5, 10, 10}, {0, 0, 6, 6}},
        {"stretch: a check box frame is an eighth", {1, 2, 4, 0, 0, 20, 25, 40, 400}, {2, 2, 18, 23}},
        {"stretch: a picture without pixels gives no margin", {1, 3, 6, 10, 20, 40, 30, 0, 0}, {10, 20, 50, 50}},
        {"stretch: only the empty axis loses its margin", {1, 3, 4, 0, 0, 40, 20, 0, 40}, {0, 2, 40, 18}},
        {"stretch: products wrap at 32 bits", {1, 3, 65536, 0, 0, 65536, 1, 1, 65536}, {0, 1, 65536, 0}},
        {"crop: the bottom follows the frame height", {2, 1, 0, 0, 0, 30, 20, 60, 100}, {0, 0, 30, 25}},
        {"crop: taller than a frame; right inset equals the left", {2, 1, 3, 5, 10, 30, 30, 60, 100}, {8, 13, 32, 32}},
        {"crop: shorter than a frame", {2, 1, 2, 0, 0, 30, 25, 60, 200}, {2, 2, 28, 48}},
        {"crop: fractional frame height", {2, 1, 0, 0, 0, 30, 20, 60, 90}, {0, 0, 30, 22}},
        {"crop: a picture that failed to load holds no point", {2, 1, 0, 0, 0, 30, 20, 0, 0}, {0, 0, 30, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Str(input::HitRectangle(c.in)), Str(c.want)) << c.name;
}

TEST_F(InputTest, HitTestFindsTheTopmostLayerThatClaimsThePoint) {
    TestWindow w(400, 300);
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    auto hit = [&](int x, int y) { return input::HitTest(ts::UI(w), POINT{x, y}); };
    auto add = [&](const std::string& file, int x, int y, int width, int height, int margin,
                   uint8_t mode, uint8_t kind, bool enabled = true) {
        return AddImgToLayers(w, file.c_str(), x, y, width, height, 0, 0, margin, mode, kind, 1,
                              enabled, 1.0f, nullptr);
    };
    EXPECT_EQ(hit(5, 5), -1) << "no layers";

    // A 100 x 50 area at (10, 10) with margin 5.
    const int32_t area = add("", 10, 10, 100, 50, 5, core::smNatural, core::ikArea);
    for (POINT p : {POINT{15, 15}, POINT{104, 54}}) EXPECT_EQ(hit(p.x, p.y), area) << p.x << "," << p.y;
    for (POINT p : {POINT{14, 30}, POINT{105, 30}, POINT{50, 55}}) EXPECT_EQ(hit(p.x, p.y), -1) << p.x << "," << p.y;

    // A picture over a button: where it is fully transparent the button is hit,
    // where its alpha is 1 the picture is.
    std::string half = ts::WritePng("half.png", kW, kH, [](int x, int) { return x < 20 ? 0x00000000u : 0x01FF0000u; });
    const int32_t button = add(Strip(core::ikButton), 150, 10, 0, 0, 0, core::smNatural, core::ikButton);
    const int32_t picture = add(half, 150, 10, 0, 0, 0, core::smNatural, core::ikImage);
    ASSERT_EQ(ts::FramePixel(w, picture, 5, 10) >> 24, 0u);
    ASSERT_EQ(ts::FramePixel(w, picture, 35, 10) >> 24, 1u);
    EXPECT_EQ(hit(155, 20), button);
    EXPECT_EQ(hit(185, 20), picture);

    // Rectangle kinds are hit through fully transparent frames; the higher index wins.
    const int32_t low = add("", 150, 60, 60, 20, 0, core::smNatural, core::ikArea);
    const int32_t high = add("", 180, 60, 60, 20, 0, core::smNatural, core::ikRadio);
    EXPECT_EQ(hit(160, 70), low);
    EXPECT_EQ(hit(190, 70), high);
    EXPECT_EQ(hit(235, 70), high);

    // Pixels are sampled relative to the hit rectangle: with margin 2 the
    // point (5, 5) of the layer reads frame pixel (3, 3), not (5, 5).
    std::string dot = ts::WritePng("dot.png", 10, 10, [](int x, int y) { return x == 3 && y == 3 ? 0xFF00FF00u : 0u; });
    const int32_t dotted = add(dot, 10, 100, 0, 0, 2, core::smNatural, core::ikImage);
    ASSERT_EQ(ts::FramePixel(w, dotted, 3, 3) >> 24, 255u);
    EXPECT_EQ(hit(15, 105), dotted);
    EXPECT_EQ(hit(13, 103), -1) << "the drawn dot is under the pointer, the sample is not";
    const int32_t seven = add(dot, 100, 100, 0, 0, 0, 7, 7);
    EXPECT_EQ(hit(103, 103), seven) << "kind 7 is a picture";
    EXPECT_EQ(hit(104, 103), -1);

    // A negative margin reaches past the frame: samples outside it miss.
    std::string solid = ts::WritePng("solid10.png", 10, 10, [](int, int) { return 0xFF0000FFu; });
    const int32_t grown = add(solid, 50, 100, 0, 0, -3, core::smNatural, core::ikImage);  // (47, 97, 63, 113)
    EXPECT_EQ(hit(47, 97), grown) << "sample (0, 0)";
    EXPECT_EQ(hit(56, 106), grown) << "sample (9, 9)";
    EXPECT_EQ(hit(57, 106), -1) << "sample (10, 9) lies outside the frame, over a drawn pixel";
    EXPECT_EQ(hit(62, 98), -1);

    // Crop mode: the rectangle follows the 40-row frame below the 20 drawn rows;
    // a picture misses there, an area does not.
    std::string tall = ts::WritePng("tall.png", 20, 40, [](int, int) { return 0xFF00FF00u; });
    const int32_t croppedPicture = add(tall, 300, 150, 20, 20, 0, core::smCrop, core::ikImage);
    const int32_t croppedArea = add(tall, 340, 150, 20, 20, 0, core::smCrop, core::ikArea);
    EXPECT_EQ(hit(310, 160), croppedPicture);
    EXPECT_EQ(hit(310, 180), -1);
    EXPECT_EQ(hit(350, 180), croppedArea);
    EXPECT_EQ(hit(350, 190), -1);

    // Disabled layers are returned like enabled ones; invisible ones are not.
    const int32_t disabled = add("", 150, 100, 20, 20, 0, core::smNatural, core::ikButton, false);
    const int32_t hidden = add("", 150, 100, 20, 20, 0, core::smNatural, core::ikArea);
    ASSERT_EQ(SetImgVisible(w, hidden, 0), 1);
    EXPECT_EQ(hit(160, 110), disabled);

    // Stretch mode over a picture that failed to load: no margin, no division by zero.
    const int32_t broken = add(ts::TempPath("missing.png"), 250, 100, 40, 20, 5, core::smStretch, core::ikButton);
    EXPECT_EQ(hit(250, 100), broken);
    EXPECT_EQ(hit(289, 119), broken);
    EXPECT_EQ(hit(290, 110), -1);

    // With every layer hidden only the background is left.
    for (int32_t i = 0; i < int32_t(ts::UI(w).Layers.size()); ++i) ASSERT_EQ(SetImgVisible(w, i, 0), 1);
    for (POINT p : {POINT{15, 15}, POINT{185, 20}, POINT{160, 110}, POINT{250, 100}})
        EXPECT_EQ(hit(p.x, p.y), -1) << p.x << "," << p.y;
}

// ---------------------------------------------------------------------------
// The pointer state machine, step by step: after each message the indexes,
// every State with its rendered frame, whether the buffer was recomposed
// (and then with the current frames), and the clicks so far.

struct Step {
    UINT msg;  // WM_MOUSELEAVE is sent as it is, the others at a point
    char at;   // 'A' to 'D', or 'g' and 'h' for two points of the background
    int32_t hover, press;
    const char* states;  // State of A, B, C, D and the background
    bool checkedC;
    bool recomposed;
    const char* clicks;
};
// The background a scenario runs over: a picture, none (no SetBGImage, so the
// background is disabled), or a picture disabled with SetImgEnabled.
enum class Bg { Picture, None, Disabled };
struct Scenario {
    const char* name;
    Bg background;
    bool draggable;
    std::vector<Step> steps;
};

constexpr UINT MOVE = WM_MOUSEMOVE, DOWN = WM_LBUTTONDOWN, UP = WM_LBUTTONUP, DBL = WM_LBUTTONDBLCLK,
               LEAVE = WM_MOUSELEAVE;

// Over a disabled background, draggable or not: no hover, no press, no click
// and no window move; a layer hovered or pressed before keeps PressIndex and
// returns to isNormal. 'h' is another point of the background.
const std::vector<Step> kOverDisabledBackground = {
    {MOVE, 'g', -2, -2, "00003", false, false, ""},
    {DOWN, 'g', -2, -2, "00003", false, false, ""},
    {MOVE, 'h', -2, -2, "00003", false, false, ""},
    {UP, 'h', -2, -2, "00003", false, false, ""},
    {DBL, 'g', -2, -2, "00003", false, false, ""},
    {UP, 'g', -2, -2, "00003", false, false, ""},
    {MOVE, 'A', 0, -2, "10003", false, true, ""},
    {DOWN, 'A', 0, 0, "20003", false, true, ""},
    {MOVE, 'g', -2, 0, "00003", false, true, ""},
    {UP, 'g', -2, 0, "00003", false, false, ""},
    {DOWN, 'g', -2, 0, "00003", false, false, ""},
    {MOVE, 'h', -2, 0, "00003", false, false, ""},
    {DBL, 'g', -2, 0, "00003", false, false, ""},
    {MOVE, 'A', 0, 0, "20003", false, true, ""},
    {UP, 'A', 0, -2, "10003", false, true, "A"},
    {LEAVE, 'L', -2, -2, "00003", false, true, "A"},
};

const Scenario kScenarios[] = {
    {"PressLeaveComeBackRelease", Bg::Picture, false, {
        {MOVE, 'A', 0, -2, "10000", false, true, ""},
        {DOWN, 'A', 0, 0, "20000", false, true, ""},
        {MOVE, 'g', -1, 0, "00000", false, true, ""},
        {MOVE, 'A', 0, 0, "20000", false, true, ""},
        {UP, 'A', 0, -2, "10000", false, true, "A"},
        {MOVE, 'A', 0, -2, "10000", false, false, "A"},
    }},
    {"PressOnAReleaseOnB", Bg::Picture, false, {
        {MOVE, 'A', 0, -2, "10000", false, true, ""},
        {DOWN, 'A', 0, 0, "20000", false, true, ""},
        {MOVE, 'B', 1, 0, "01000", false, true, ""},
        {UP, 'B', 1, -2, "01000", false, false, ""},
        {MOVE, 'A', 0, -2, "10000", false, true, ""},
    }},
    {"DoubleClickOnCheckBoxGivesTwoClicks", Bg::Picture, false, {
        {MOVE, 'C', 2, -2, "00100", false, true, ""},
        {DOWN, 'C', 2, 2, "00200", false, true, ""},
        {UP, 'C', 2, -2, "00100", true, true, "C"},
        {DBL, 'C', 2, 2, "00200", true, true, "C"},
        {UP, 'C', 2, -2, "00100", false, true, "CC"},
    }},
    {"LeaveWhilePressed", Bg::Picture, false, {
        {MOVE, 'A', 0, -2, "10000", false, true, ""},
        {DOWN, 'A', 0, 0, "20000", false, true, ""},
        {LEAVE, 'L', -2, 0, "00000", false, true, ""},
        {LEAVE, 'L', -2, 0, "00000", false, false, ""},
        {MOVE, 'A', 0, 0, "20000", false, true, ""},
        {UP, 'A', 0, -2, "10000", false, true, "A"},
    }},
    {"BackgroundClicks", Bg::Picture, false, {
        {MOVE, 'g', -1, -2, "00000", false, true, ""},
        {DOWN, 'g', -1, -1, "00000", false, true, ""},
        {UP, 'g', -1, -2, "00000", false, true, "g"},
        {DBL, 'g', -1, -1, "00000", false, true, "g"},
        {UP, 'g', -1, -2, "00000", false, true, "gg"},
        {LEAVE, 'L', -2, -2, "00000", false, true, "gg"},
    }},
    {"DisabledLayer", Bg::Picture, false, {
        {MOVE, 'g', -1, -2, "00000", false, true, ""},
        {MOVE, 'D', -1, -2, "00030", false, false, ""},
        {DOWN, 'D', -1, -2, "00030", false, false, ""},
        {UP, 'D', -1, -2, "00030", false, false, ""},
        {MOVE, 'A', 0, -2, "10030", false, true, ""},
        {MOVE, 'D', -2, -2, "00030", false, true, ""},
        {MOVE, 'D', -2, -2, "00030", false, false, ""},
        {MOVE, 'A', 0, -2, "10030", false, true, ""},
        {DOWN, 'A', 0, 0, "20030", false, true, ""},
        {MOVE, 'D', -2, 0, "00030", false, true, ""},
        {UP, 'D', -2, 0, "00030", false, false, ""},
        {MOVE, 'A', 0, 0, "20030", false, true, ""},
        {UP, 'A', 0, -2, "10030", false, true, "A"},
    }},
    {"DisabledBackground", Bg::None, true, kOverDisabledBackground},
    {"DisabledBackgroundWithAPicture", Bg::Disabled, true, kOverDisabledBackground},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class PointerStates : public InputTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(PointerStates, FollowTheTables) {
    const Scenario& s = GetParam();
    Board b(s.background != Bg::None, s.draggable);
    if (s.background == Bg::Disabled) {
        ASSERT_EQ(SetImgEnabled(b.w, -1, 0), 1);
        ASSERT_EQ(ApplyChanges(b.w), 1);
    }
    RECT placed{};
    ::GetWindowRect(b.w, &placed);
    int n = 0;
    for (const Step& st : s.steps) {
        SCOPED_TRACE(::testing::Message() << "step " << ++n);
        MarkStale(b.w);
        if (st.msg == LEAVE)
            ::SendMessageA(b.w, WM_MOUSELEAVE, 0, 0);
        else
            b.Send(st.msg, st.at);
        TSkinor& ui = ts::UI(b.w);
        EXPECT_EQ(input::PointerOf(ui).HoverIndex, st.hover);
        EXPECT_EQ(input::PointerOf(ui).PressIndex, st.press);
        EXPECT_FALSE(input::PointerOf(ui).Dragging);
        EXPECT_NE(::GetCapture(), b.w.get());
        RECT now{};
        ::GetWindowRect(b.w, &now);
        EXPECT_TRUE(::EqualRect(&now, &placed)) << "the window stays where it was";
        for (int32_t i = Board::A; i <= Board::D; ++i) {
            const TGPImgRec& l = ui.Layers[size_t(i)];
            char name = char('A' + i);
            EXPECT_EQ(l.State, st.states[i] - '0') << name;
            EXPECT_EQ(RenderedFrame(b.w, i), render::FrameIndex(l.State, l.Checked)) << name;
            if (st.recomposed) {
                EXPECT_EQ(ComposedFrame(b.w, i), RenderedFrame(b.w, i)) << name;
            }
        }
        EXPECT_EQ(ui.Background.State, st.states[4] - '0');
        EXPECT_EQ(ui.Layers[Board::C].Checked, st.checkedC);
        EXPECT_EQ(Recomposed(b.w), st.recomposed);
        EXPECT_EQ(ClickNames(), st.clicks);
    }
    for (const Click& c : gClicks) {
        EXPECT_EQ(c.wnd, b.w.get());
        EXPECT_TRUE(c.composedFirst) << "recomposed before the callback";
        EXPECT_EQ(c.state, c.index < 0 ? core::isNormal : core::isHover);
    }
}

INSTANTIATE_TEST_SUITE_P(Input, PointerStates, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& i) { return std::string(i.param.name); });

TEST_F(InputTest, ClickAppliesTheCheckedRuleOfItsOwnKindOnly) {
    struct Case {
        uint8_t kind;
        bool before, after;
    };
    const Case cases[] = {{core::ikButton, 0, 0}, {core::ikButton, 1, 1}, {core::ikCheckBox, 0, 1},
                          {core::ikCheckBox, 1, 0}, {core::ikArea, 0, 0}, {core::ikArea, 1, 1},
                          {core::ikRadio, 0, 1}, {core::ikRadio, 1, 1}, {core::ikImage, 0, 0},
                          {core::ikImage, 1, 1}, {7, 0, 0}, {7, 1, 1}};
    TestWindow w(400, 300);
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    SetBackground(w);
    const int32_t n = int32_t(std::size(cases));
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(AddLayer(w, 10 + (i % 6) * 48, 10 + (i / 6) * 40, cases[i].kind), i);
        ASSERT_EQ(SetImgChecked(w, i, cases[i].before), 1);
        ASSERT_EQ(SetImgEvents(w, i, &RecordClick), 1);
    }
    ASSERT_EQ(ApplyChanges(w), 1);
    for (int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(::testing::Message() << "kind " << int(cases[i].kind) << ", checked " << cases[i].before);
        std::vector<bool> others;
        for (const TGPImgRec& l : ts::UI(w).Layers) others.push_back(l.Checked);
        POINT c = Centre(w, i);
        ts::SendPointer(w, WM_MOUSEMOVE, c.x, c.y);
        ts::SendPointer(w, WM_LBUTTONDOWN, c.x, c.y);
        MarkStale(w);
        ts::SendPointer(w, WM_LBUTTONUP, c.x, c.y);
        ASSERT_EQ(gClicks.size(), size_t(i + 1));
        const Click& k = gClicks.back();
        EXPECT_EQ(k.index, i);
        EXPECT_EQ(k.checked, cases[i].after) << "Checked is set before the callback";
        EXPECT_EQ(k.state, core::isHover);
        EXPECT_TRUE(k.composedFirst);
        others[size_t(i)] = cases[i].after;
        for (int32_t j = 0; j < n; ++j)
            EXPECT_EQ(ts::UI(w).Layers[size_t(j)].Checked, others[size_t(j)]) << "layer " << j;
    }
}

TEST_F(InputTest, LeavingAnElementDisabledMeanwhile) {
    Board b;
    // Disabled while hovered, State already isDisabled: leaving changes nothing.
    b.Send(WM_MOUSEMOVE, 'A');
    ASSERT_EQ(SetImgEnabled(b.w, Board::A, 0), 1);
    MarkStale(b.w);
    ::SendMessageA(b.w, WM_MOUSELEAVE, 0, 0);
    TSkinor& ui = ts::UI(b.w);
    EXPECT_EQ(input::PointerOf(ui).HoverIndex, -2);
    EXPECT_EQ(ui.Layers[Board::A].State, core::isDisabled);
    EXPECT_FALSE(Recomposed(b.w));

    // Disabled while hovered and reset to isNormal: leaving it for another
    // element gives it isDisabled, rendered and composed.
    b.Send(WM_MOUSEMOVE, 'B');
    ASSERT_EQ(SetImgEnabled(b.w, Board::B, 0), 1);
    ASSERT_EQ(SetImgBounds(b.w, Board::B, 100, 20, 0, 0, 0, 0, 0, core::smNatural, core::ikButton), 1);
    ASSERT_EQ(ApplyChanges(b.w), 1);
    ASSERT_EQ(ui.Layers[Board::B].State, core::isNormal);
    MarkStale(b.w);
    b.Send(WM_MOUSEMOVE, 'C');
    EXPECT_EQ(input::PointerOf(ui).HoverIndex, Board::C);
    EXPECT_EQ(ui.Layers[Board::B].State, core::isDisabled);
    EXPECT_EQ(RenderedFrame(b.w, Board::B), core::isDisabled);
    EXPECT_TRUE(Recomposed(b.w));
    EXPECT_EQ(ComposedFrame(b.w, Board::B), core::isDisabled);
    EXPECT_EQ(ComposedFrame(b.w, Board::C), core::isHover);
}

// Everything one message or one export invalidates is asked of the window
// manager once (each RedrawWindow is a round trip to it), with the update
// region it would have had from one request per rectangle; host code that
// the message runs finds it asked for already.
int redraws = 0;
BOOL(WINAPI* realRedraw)(HWND, const RECT*, HRGN, UINT) = nullptr;
BOOL WINAPI CountingRedraw(HWND w, const RECT* r, HRGN rgn, UINT flags) {
    ++redraws;
    return realRedraw(w, r, rgn, flags);
}

RECT clickUpdate{};
void __stdcall NoteUpdateRect(HWND w, int32_t) { ::GetUpdateRect(w, &clickUpdate, FALSE); }

TEST_F(InputTest, OneRequestToRepaintPerMessageAndExport) {
    Board b;
    ts::ImportHook hook("user32.dll", "RedrawWindow", reinterpret_cast<const void*>(&CountingRedraw));
    ASSERT_TRUE(hook);
    realRedraw = hook.Original<decltype(realRedraw)>();
    const TGPImgRec& a = ts::UI(b.w).Layers[Board::A];
    const TGPImgRec& bb = ts::UI(b.w).Layers[Board::B];
    const RECT ra = core::ElementRect(a), rb = core::ElementRect(bb);
    b.Send(WM_MOUSEMOVE, 'A');
    ts::ValidateAll(b.w);
    redraws = 0;
    b.Send(WM_MOUSEMOVE, 'B');
    EXPECT_EQ(redraws, 1) << "a hover change from A to B";
    EXPECT_INVALIDATED(b.w, ra, rb);
    ts::ValidateAll(b.w);
    redraws = 0;
    ASSERT_EQ(SetImgBounds(b.w, Board::C, 200, 200, 0, 0, 0, 0, 0, core::smNatural, core::ikCheckBox), 1);
    EXPECT_EQ(redraws, 1) << "SetImgBounds: the rectangle left and the one come to";
    EXPECT_INVALIDATED(b.w, RECT{20, 80, 20 + kW, 80 + kH}, RECT{200, 200, 200 + kW, 200 + kH});
    // A click callback finds the clicked layer's new frame asked to repaint.
    ASSERT_EQ(SetImgEvents(b.w, Board::B, &NoteUpdateRect), 1);
    ts::ValidateAll(b.w);
    clickUpdate = RECT{};
    b.Send(WM_LBUTTONDOWN, 'B');
    ts::ValidateAll(b.w);
    b.Send(WM_LBUTTONUP, 'B');
    EXPECT_TRUE(::EqualRect(&clickUpdate, &rb)) << "the callback ran after the request";
}


// At most one element shows a hover or pressed frame, the one the window
// notes as hovered, whatever brings the pointer onto another element; a leave
// puts every element back to its resting frame.
TEST_F(InputTest, OnlyTheHoveredElementShowsAPointerFrame) {
    Board b;
    // A picture over B whose right half is transparent: a press there falls
    // through to B.
    static const std::string half =
        ts::WritePng("half.png", kW, kH, [](int x, int) { return x < kW / 2 ? 0xFF808080u : 0u; });
    const int32_t glass = AddImgToLayers(b.w, half.c_str(), 100, 20, 0, 0, 0, 0, 0, core::smNatural,
                                         core::ikImage, 1, 1, 1.0f, nullptr);
    ASSERT_EQ(glass, 4);
    ASSERT_EQ(ApplyChanges(b.w), 1);
    auto pointerFrames = [&] {
        std::vector<int32_t> shown;
        const TSkinor& ui = ts::UI(b.w);
        for (size_t i = 0; i < ui.Layers.size(); ++i)
            if (ui.Layers[i].State == core::isHover || ui.Layers[i].State == core::isPressed)
                shown.push_back(int32_t(i));
        return shown;
    };
    auto onlyHovered = [&](const char* when) {
        const std::vector<int32_t> shown = pointerFrames();
        const int32_t hover = ts::Pointer(b.w).HoverIndex;
        EXPECT_LE(shown.size(), 1u) << when;
        if (!shown.empty()) {
            EXPECT_EQ(shown[0], hover) << when;
        }
    };
    struct Step {
        const char* what;
        UINT msg;
        POINT at;
    };
    const std::vector<std::vector<Step>> sequences = {
        // Onto the glass, then a press and release where it is transparent.
        {{"onto the glass", WM_MOUSEMOVE, {110, 30}},
         {"press through it", WM_LBUTTONDOWN, {130, 30}},
         {"release through it", WM_LBUTTONUP, {130, 30}}},
        // A click, a leave, then a double-click with no move before it.
        {{"onto A", WM_MOUSEMOVE, Board::At('A')},
         {"press A", WM_LBUTTONDOWN, Board::At('A')},
         {"release A", WM_LBUTTONUP, Board::At('A')},
         {"leave", WM_MOUSELEAVE, {}},
         {"double-click A", WM_LBUTTONDBLCLK, Board::At('A')},
         {"release A again", WM_LBUTTONUP, Board::At('A')}},
        // A press on C while B is hovered, released over the background.
        {{"onto B", WM_MOUSEMOVE, Board::At('B')},
         {"press C", WM_LBUTTONDOWN, Board::At('C')},
         {"release over the background", WM_LBUTTONUP, Board::At('x')}},
    };
    for (const std::vector<Step>& steps : sequences) {
        SCOPED_TRACE(steps[0].what);
        for (const Step& s : steps) {
            if (s.msg == WM_MOUSELEAVE)
                ::SendMessageA(b.w, WM_MOUSELEAVE, 0, 0);
            else
                ts::SendPointer(b.w, s.msg, s.at.x, s.at.y);
            onlyHovered(s.what);
        }
        ::SendMessageA(b.w, WM_MOUSELEAVE, 0, 0);
        EXPECT_TRUE(pointerFrames().empty()) << "a leave puts every element back";
        for (int32_t i : {int32_t(Board::A), int32_t(Board::B), int32_t(Board::C)})
            EXPECT_EQ(RenderedFrame(b.w, i) % 4, core::isNormal) << "layer " << i;
    }
}

// Only 0x0200 to 0x020A are hit-tested: a disabled layer in State isNormal
// shows whether a message ran the hit test. None but the left button acts.
TEST_F(InputTest, OtherButtonsAndWheelsChangeNothing) {
    struct Case {
        UINT msg;
        bool hitTested;
    };
    const Case cases[] = {{WM_RBUTTONDOWN, true}, {WM_RBUTTONUP, true},    {WM_RBUTTONDBLCLK, true},
                          {WM_MBUTTONDOWN, true}, {WM_MBUTTONUP, true},    {WM_MBUTTONDBLCLK, true},
                          {WM_MOUSEWHEEL, true},  {kXButtonDown, false},   {kXButtonUp, false},
                          {kXButtonDblClk, false}, {kMouseHWheel, false}};
    Board b;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "message 0x" << std::hex << c.msg);
        b.ResetD();
        b.Send(WM_MOUSEMOVE, 'A');
        TSkinor& ui = ts::UI(b.w);
        ASSERT_EQ(input::PointerOf(ui).HoverIndex, Board::A);
        MarkStale(b.w);
        b.w.ClearLog();
        b.Send(c.msg, 'A');
        EXPECT_EQ(input::PointerOf(ui).HoverIndex, Board::A);
        EXPECT_EQ(input::PointerOf(ui).PressIndex, -2);
        EXPECT_EQ(ui.Layers[Board::A].State, core::isHover);
        EXPECT_FALSE(Recomposed(b.w));
        EXPECT_EQ(b.w.Count(c.msg), 1) << "passed on";
        b.Send(c.msg, 'D');
        EXPECT_EQ(ui.Layers[Board::D].State, c.hitTested ? core::isDisabled : core::isNormal);
        EXPECT_EQ(input::PointerOf(ui).HoverIndex, c.hitTested ? -2 : Board::A);
        EXPECT_EQ(b.w.Count(c.msg), 2) << "passed on";
    }
    EXPECT_TRUE(gClicks.empty());
}

TEST_F(InputTest, PointerPositionComesFromTheCursorNotLParam) {
    Board b;
    POINT a = Board::At('A'), bb = Board::At('B');
    ts::PointerTo(b.w, a.x, a.y);
    ::SendMessageA(b.w, WM_MOUSEMOVE, 0, MAKELPARAM(bb.x, bb.y));
    EXPECT_EQ(input::PointerOf(ts::UI(b.w)).HoverIndex, Board::A);
    ts::PointerTo(b.w, bb.x, bb.y);
    ::SendMessageA(b.w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
    EXPECT_EQ(input::PointerOf(ts::UI(b.w)).PressIndex, Board::B);
}

// ---------------------------------------------------------------------------
// Window moves

// Subclasses a window above the skin's procedure while it lives and records
// the flags of every WM_WINDOWPOSCHANGING: those SetWindowPos was called
// with, and any the system adds of its own.
class WindowPosSpy {
public:
    explicit WindowPosSpy(HWND w) : w_(w) {
        next_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongA(w, GWL_WNDPROC, reinterpret_cast<LONG>(&Proc)));
    }
    ~WindowPosSpy() {
        if (::GetWindowLongA(w_, GWL_WNDPROC) == reinterpret_cast<LONG>(&Proc))
            ::SetWindowLongA(w_, GWL_WNDPROC, reinterpret_cast<LONG>(next_));
    }
    WindowPosSpy(const WindowPosSpy&) = delete;
    WindowPosSpy& operator=(const WindowPosSpy&) = delete;
    static inline std::vector<UINT> flags;

private:
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_WINDOWPOSCHANGING) flags.push_back(reinterpret_cast<const WINDOWPOS*>(lp)->flags);
        return ::CallWindowProcA(next_, w, msg, wp, lp);
    }
    HWND w_;
    static inline WNDPROC next_ = nullptr;
};

// Whether `upper` lies above `lower` in the z-order of top-level windows.
bool Above(HWND upper, HWND lower) {
    for (HWND h = ::GetWindow(upper, GW_HWNDNEXT); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (h == lower) return true;
    return false;
}

// A draggable board at (100, 100) below another window of the program, which
// is active: a move must neither raise nor activate the window it drags. Each
// test is one phase of dragging; pointer positions are in screen coordinates.
class Drag : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        b.emplace(true, true);
        front.emplace(100, 100, true, 700, 600);
        ::SetForegroundWindow(*front);
        ASSERT_EQ(::GetActiveWindow(), front->get());
        ASSERT_TRUE(Above(*front, w()));
        ASSERT_EQ(Corner(), "100,100");
    }
    void TearDown() override {
        front.reset();
        b.reset();
        InputTest::TearDown();
    }
    HWND w() const { return b->w; }
    TSkinor& ui() const { return ts::UI(b->w); }
    void At(int x, int y, UINT msg) const {
        ::SetCursorPos(x, y);
        ::SendMessageA(w(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, 0);
    }
    std::string Corner() const {
        RECT r{};
        ::GetWindowRect(w(), &r);
        return std::to_string(r.left) + "," + std::to_string(r.top);
    }
    // Presses the background at (x, y): the window is being moved.
    void StartMove(int x, int y) {
        At(x, y, WM_MOUSEMOVE);
        At(x, y, WM_LBUTTONDOWN);
        ASSERT_TRUE(input::PointerOf(ui()).Dragging);
    }
    std::optional<Board> b;
    std::optional<TestWindow> front;
};

TEST_F(Drag, PressingTheBackgroundStartsAMove) {
    At(350, 350, WM_MOUSEMOVE);
    At(350, 350, WM_LBUTTONDOWN);
    EXPECT_TRUE(input::PointerOf(ui()).Dragging);
    EXPECT_EQ(::GetCapture(), w());
    EXPECT_EQ(input::PointerOf(ui()).PressIndex, -1);
}

TEST_F(Drag, TheWindowFollowsThePointerUnraisedAndInactive) {
    StartMove(350, 350);
    {
        WindowPosSpy spy(w());
        WindowPosSpy::flags.clear();
        At(380, 370, WM_MOUSEMOVE);
        EXPECT_EQ(Corner(), "130,120") << "the same offset to the cursor as at the press";
        At(380, 370, WM_MOUSEMOVE);
        EXPECT_EQ(Corner(), "130,120");
        At(130 + 40, 120 + 150, WM_MOUSEMOVE);  // over the disabled layer D
        EXPECT_EQ(Corner(), "130,120") << "no move over a disabled element";
        EXPECT_TRUE(input::PointerOf(ui()).Dragging);
        At(395, 380, WM_MOUSEMOVE);
        EXPECT_EQ(Corner(), "145,130");
        ASSERT_GE(WindowPosSpy::flags.size(), 2u);
        constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        for (UINT f : WindowPosSpy::flags)
            EXPECT_EQ(f & kMoveOnly, kMoveOnly) << "flags 0x" << std::hex << f;
    }
    RECT r{};
    ::GetWindowRect(w(), &r);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_TRUE(Above(*front, w())) << "not raised";
    EXPECT_EQ(::GetActiveWindow(), front->get()) << "not activated";
}

// Releasing over the background clicks it while the window still holds the
// capture, then ends the move.
TEST_F(Drag, ReleaseClicksTheBackgroundThenEndsTheMove) {
    StartMove(350, 350);
    At(395, 380, WM_MOUSEMOVE);
    ASSERT_EQ(Corner(), "145,130");
    MarkStale(w());
    At(395, 380, WM_LBUTTONUP);
    ASSERT_EQ(ClickNames(), "g");
    EXPECT_TRUE(gClicks[0].captured);
    EXPECT_TRUE(gClicks[0].dragging);
    EXPECT_TRUE(gClicks[0].composedFirst);
    EXPECT_FALSE(input::PointerOf(ui()).Dragging);
    EXPECT_NE(::GetCapture(), w());
    At(420, 400, WM_MOUSEMOVE);
    EXPECT_EQ(Corner(), "145,130");
}

// A double-click presses the background but starts no move.
TEST_F(Drag, DoubleClickStartsNoMove) {
    At(375, 370, WM_LBUTTONDBLCLK);
    EXPECT_EQ(input::PointerOf(ui()).PressIndex, -1);
    EXPECT_FALSE(input::PointerOf(ui()).Dragging);
    EXPECT_NE(::GetCapture(), w());
    At(395, 380, WM_MOUSEMOVE);
    EXPECT_EQ(Corner(), "100,100");
    At(395, 380, WM_LBUTTONUP);
    EXPECT_EQ(ClickNames(), "g");
    EXPECT_FALSE(gClicks[0].captured);
}

TEST_F(Drag, PressingALayerStartsNoMove) {
    At(100 + 40, 100 + 30, WM_MOUSEMOVE);
    At(100 + 40, 100 + 30, WM_LBUTTONDOWN);
    EXPECT_EQ(input::PointerOf(ui()).PressIndex, Board::A);
    EXPECT_FALSE(input::PointerOf(ui()).Dragging);
    At(100 + 40, 100 + 30, WM_LBUTTONUP);
    EXPECT_EQ(ClickNames(), "A");
}

// A release over a disabled element is no click, yet it ends the move: a
// window must not go on following a pointer whose button is up.
TEST_F(Drag, ReleaseOverADisabledElementEndsTheMove) {
    StartMove(355, 370);
    At(100 + 40, 100 + 150, WM_MOUSEMOVE);  // over D: the window stays
    ASSERT_EQ(Corner(), "100,100");
    At(100 + 40, 100 + 150, WM_LBUTTONUP);
    EXPECT_FALSE(input::PointerOf(ui()).Dragging);
    EXPECT_NE(::GetCapture(), w());
    EXPECT_EQ(input::PointerOf(ui()).PressIndex, -1) << "a release over a disabled element leaves PressIndex alone";
    EXPECT_EQ(ClickNames(), "");
    At(375, 390, WM_MOUSEMOVE);
    EXPECT_EQ(Corner(), "100,100");
}

// WM_CANCELMODE ends a move, before the own procedure sees it, and leaves
// PressIndex alone.
TEST_F(Drag, CancelModeEndsTheMoveBeforeTheOwnProcedureSeesIt) {
    StartMove(355, 370);
    b->w.ClearLog();
    HWND captureSeen = w();
    ts::OwnProcHook() = [&](HWND h, UINT msg) {
        if (h == w() && msg == WM_CANCELMODE) captureSeen = ::GetCapture();
    };
    ::SendMessageA(w(), WM_CANCELMODE, 0, 0);
    ts::OwnProcHook() = nullptr;
    EXPECT_EQ(b->w.Count(WM_CANCELMODE), 1) << "passed on";
    EXPECT_EQ(captureSeen, nullptr) << "DefWindowProc would release it too, but only afterwards";
    EXPECT_FALSE(input::PointerOf(ui()).Dragging);
    EXPECT_NE(::GetCapture(), w());
    EXPECT_EQ(input::PointerOf(ui()).PressIndex, -1);
    At(375, 390, WM_MOUSEMOVE);
    EXPECT_EQ(Corner(), "100,100");
}

// Losing the capture to another window ends the move as well.
TEST_F(Drag, LosingTheCaptureEndsTheMove) {
    StartMove(355, 370);
    TestWindow other(50, 50, true, 900, 900);
    ::SetCapture(other);
    EXPECT_FALSE(input::PointerOf(ui()).Dragging);
    ::ReleaseCapture();
    At(375, 390, WM_MOUSEMOVE);
    EXPECT_EQ(Corner(), "100,100");
    EXPECT_EQ(input::PointerOf(ui()).PressIndex, -1);
}

// ---------------------------------------------------------------------------
// Cursors

TEST_F(InputTest, SetCursorFollowsTheLastHoveredElement) {
    HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND), cross = ::LoadCursor(nullptr, IDC_CROSS);
    HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);  // the test class cursor
    TestWindow w(400, 300);
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    SetBackground(w, cross);
    const int32_t own = AddLayer(w, 20, 20, core::ikButton, hand);
    const int32_t none = AddLayer(w, 100, 20, core::ikButton);
    ASSERT_EQ(ApplyChanges(w), 1);
    auto move = [&](int32_t index) {
        POINT p = index < 0 ? POINT{250, 250} : Centre(w, index);
        ts::SendPointer(w, WM_MOUSEMOVE, p.x, p.y);
    };
    struct Case {
        const char* name;
        std::function<void()> go;
        HCURSOR want;  // nullptr: passed on
        WORD hitCode = HTCLIENT;
    };
    const Case cases[] = {
        {"a layer with a cursor", [&] { move(own); }, hand},
        {"the hit-test code plays no part", [] {}, hand, HTCAPTION},
        {"the pointer moved on without a pointer message",
         [&] { POINT p = Centre(w, none); ts::PointerTo(w, p.x, p.y); }, hand},
        {"a layer without a cursor gets the own procedure's, not the background's",
         [&] { move(none); }, nullptr},
        {"the background", [&] { move(-1); }, cross},
        {"nothing hovered", [&] { ::SendMessageA(w, WM_MOUSELEAVE, 0, 0); }, nullptr},
        {"a background without a cursor",
         [&] {
             SetBackground(w, nullptr);
             move(none);
             move(-1);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.go();
        ::SetCursor(nullptr);
        w.ClearLog();
        LRESULT r = ::SendMessageA(w, WM_SETCURSOR, WPARAM(w.get()), MAKELPARAM(c.hitCode, WM_MOUSEMOVE));
        if (c.want) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(w.Count(WM_SETCURSOR), 0);
            EXPECT_EQ(::GetCursor(), c.want);
        } else {
            EXPECT_EQ(w.Count(WM_SETCURSOR), 1);
            EXPECT_EQ(::GetCursor(), arrow);
        }
    }
}

// ---------------------------------------------------------------------------
// Leave tracking

struct TrackSpy {
    static inline int requests = 0;
    static inline TRACKMOUSEEVENT last{};
    static inline core::TrackMouseEventFn real = nullptr;
    static BOOL WINAPI Track(LPTRACKMOUSEEVENT t) {
        if (!(t->dwFlags & TME_QUERY)) {
            ++requests;
            last = *t;
        }
        return real(t);
    }
};

struct TrackProcGuard {
    core::TrackMouseEventFn saved = core::Process().TrackMouseEventProc;
    ~TrackProcGuard() { core::Process().TrackMouseEventProc = saved; }
};

bool TracksLeave(HWND w) {
    TRACKMOUSEEVENT q{sizeof q, TME_QUERY, nullptr, 0};
    ::TrackMouseEvent(&q);
    return (q.dwFlags & TME_LEAVE) && q.hwndTrack == w;
}

// Leave tracking is requested at a change of the hovered element when the
// system does not track the leave for the window already, whatever ended it:
// a cancel, another window of the thread asking, a move of the window with
// the capture. After every hover change the system tracks it.
TEST_F(InputTest, LeaveTrackingIsRequestedAtAHoverChangeUnlessActive) {
    TrackProcGuard guard;
    ASSERT_NE(guard.saved, nullptr) << "the test program loads comctl32 before the library";
    TrackSpy::real = guard.saved;
    TrackSpy::requests = 0;
    core::Process().TrackMouseEventProc = &TrackSpy::Track;
    Board b(true, true);
    TestWindow other(50, 50, true, 600, 600);
    auto cancel = [&] {
        TRACKMOUSEEVENT t{sizeof t, TME_CANCEL | TME_LEAVE, b.w, 0};
        ::TrackMouseEvent(&t);
    };
    auto otherAsks = [&] {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, other, HOVER_DEFAULT};
        ::TrackMouseEvent(&t);
    };
    struct Step {
        const char* name;
        std::function<void()> before;
        UINT msg;
        char at;
        int requests;  // in all, after the step
    };
    const Step steps[] = {
        {"onto A", {}, WM_MOUSEMOVE, 'A', 1},
        {"A again", {}, WM_MOUSEMOVE, 'A', 1},
        {"press A", {}, WM_LBUTTONDOWN, 'A', 1},
        {"release A", {}, WM_LBUTTONUP, 'A', 1},
        {"onto the background, still tracked", {}, WM_MOUSEMOVE, 'g', 1},
        {"onto B, still tracked", {}, WM_MOUSEMOVE, 'B', 1},
        {"cancelled, then onto the background", cancel, WM_MOUSEMOVE, 'g', 2},
        {"right press", {}, WM_RBUTTONDOWN, 'g', 2},
        {"another window asked, then onto A", otherAsks, WM_MOUSEMOVE, 'A', 3},
        {"over the disabled D", {}, WM_MOUSEMOVE, 'D', 3},
        {"onto B", {}, WM_MOUSEMOVE, 'B', 3},
        {"press the background (capture, drag)", {}, WM_LBUTTONDOWN, 'g', -1},
        {"release it", {}, WM_LBUTTONUP, 'g', -1},
        {"onto A", {}, WM_MOUSEMOVE, 'A', -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.before) step.before();
        bool wasTracked = TracksLeave(b.w);
        int32_t hover = input::PointerOf(ts::UI(b.w)).HoverIndex;
        int before = TrackSpy::requests;
        b.Send(step.msg, step.at);
        bool changed = input::PointerOf(ts::UI(b.w)).HoverIndex != hover;
        EXPECT_EQ(TrackSpy::requests - before, changed && !wasTracked ? 1 : 0);
        if (step.requests >= 0) {
            EXPECT_EQ(TrackSpy::requests, step.requests);
        }
        if (changed) {
            EXPECT_TRUE(TracksLeave(b.w)) << "the request reached the system";
        }
    }
    EXPECT_EQ(TrackSpy::last.cbSize, 16u);
    EXPECT_EQ(TrackSpy::last.dwFlags, DWORD(TME_LEAVE));
    EXPECT_EQ(TrackSpy::last.hwndTrack, b.w.get());
    EXPECT_EQ(TrackSpy::last.dwHoverTime, HOVER_DEFAULT);

    // Without comctl32 nothing is requested.
    cancel();
    ASSERT_FALSE(TracksLeave(b.w));
    core::Process().TrackMouseEventProc = nullptr;
    b.Send(WM_MOUSEMOVE, 'A');
    b.Send(WM_MOUSEMOVE, 'g');
    EXPECT_EQ(input::PointerOf(ts::UI(b.w)).HoverIndex, -1);
    EXPECT_FALSE(TracksLeave(b.w));
}

// Leave tracking through comctl32's _TrackMouseEvent, as the window procedure
// requests it. Wine delivers the leave on Xvfb: its tracking timer finds the
// real cursor outside the window and posts WM_MOUSELEAVE.
// Whatever ended the tracking before the pointer came onto A (the leave of
// the round before, a move of the window with the capture, a cancel, another
// window asking), the leave arrives.
TEST_F(InputTest, RealPointerLeavingTheWindowEndsTheHover) {
    ASSERT_NE(core::Process().TrackMouseEventProc, nullptr);
    Board b(true, true);
    TestWindow other(50, 50, true, 600, 600);
    struct Round {
        const char* name;
        std::function<void()> before;
    };
    const Round rounds[] = {
        {"first", [] {}},
        {"after the leave of the first", [] {}},
        {"after a move of the window",
         [&] {
             b.Send(WM_MOUSEMOVE, 'g');
             b.Send(WM_LBUTTONDOWN, 'g');
             b.Send(WM_MOUSEMOVE, 'h');
             b.Send(WM_LBUTTONUP, 'h');
         }},
        {"after a move ended by WM_CANCELMODE",
         [&] {
             b.Send(WM_MOUSEMOVE, 'g');
             b.Send(WM_LBUTTONDOWN, 'g');
             ::SendMessageA(b.w, WM_CANCELMODE, 0, 0);
         }},
        {"after a cancel",
         [&] {
             b.Send(WM_MOUSEMOVE, 'g');
             TRACKMOUSEEVENT t{sizeof t, TME_CANCEL | TME_LEAVE, b.w, 0};
             ::TrackMouseEvent(&t);
         }},
        {"after another window asked",
         [&] {
             b.Send(WM_MOUSEMOVE, 'g');
             TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, other, HOVER_DEFAULT};
             ::TrackMouseEvent(&t);
         }},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        round.before();
        ts::Pump();
        b.Send(WM_MOUSEMOVE, 'A');
        ASSERT_EQ(input::PointerOf(ts::UI(b.w)).HoverIndex, Board::A);
        ASSERT_EQ(ts::UI(b.w).Layers[Board::A].State, core::isHover);
        b.w.ClearLog();
        MarkStale(b.w);
        ::SetCursorPos(20, 20);  // the window lies at (100, 100) to (500, 400)
        ASSERT_TRUE(ts::WaitFor([&] { return b.w.Count(WM_MOUSELEAVE) > 0; }))
            << "Wine delivers WM_MOUSELEAVE";
        TSkinor& ui = ts::UI(b.w);
        EXPECT_EQ(input::PointerOf(ui).HoverIndex, -2);
        EXPECT_EQ(ui.Layers[Board::A].State, core::isNormal);
        EXPECT_TRUE(Recomposed(b.w));
        EXPECT_EQ(ComposedFrame(b.w, Board::A), core::isNormal);
    }
}

// ---------------------------------------------------------------------------
// Shown notification

TEST_F(InputTest, OnShowRunsFromTheQueueAfterEachShowing) {
    TestWindow w(200, 150, false);
    ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
    ASSERT_EQ(SetSkinorEvents(w, &RecordShow), 1);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(::testing::Message() << "showing " << round);
        w.ClearLog();
        ::ShowWindow(w, SW_SHOWNOACTIVATE);
        EXPECT_EQ(w.Count(WM_SHOWWINDOW), 1) << "passed on";
        EXPECT_EQ(gShown, round - 1) << "not before the queue is pumped";
        Drain(w);
        EXPECT_EQ(gShown, round);
        EXPECT_EQ(gShownWnd, w.get());
        ::ShowWindow(w, SW_HIDE);
        Drain(w);
        EXPECT_EQ(gShown, round) << "hiding posts nothing";
        EXPECT_EQ(w.Count(core::Process().ShownMessage), 0) << "never passed on";
    }
    // Only the low byte of wParam counts.
    struct Case {
        WPARAM wp;
        int shows;
    };
    for (Case c : {Case{0x100, 0}, Case{1, 1}, Case{0x201, 1}}) {
        int before = gShown;
        ::SendMessageA(w, WM_SHOWWINDOW, c.wp, 0);
        Drain(w);
        EXPECT_EQ(gShown - before, c.shows) << "wParam 0x" << std::hex << c.wp;
    }
    // Without a callback the message is still consumed.
    ASSERT_EQ(SetSkinorEvents(w, nullptr), 1);
    w.ClearLog();
    ::ShowWindow(w, SW_SHOWNOACTIVATE);
    Drain(w);
    const UINT shown = core::Process().ShownMessage;
    ASSERT_GE(shown, 0xC000u) << "a registered message";
    EXPECT_EQ(::SendMessageA(w, shown, 0, LPARAM(ts::UI(w).Serial)), 0);
    EXPECT_EQ(w.Count(shown), 0);
    EXPECT_EQ(gShown, 4);
}

// A window shown and then detached or torn down before the queue is pumped:
// its notification is dropped and never reaches the window's own procedure,
// nor a later record of the same window. A notification from an earlier
// record (its serial) is dropped as well.
TEST_F(InputTest, StaleShownNotificationsAreDropped) {
    enum class End { Detach, Uninit, DetachAndAttachAgain, ForeignSerial };
    const struct {
        End end;
        const char* name;
    } cases[] = {{End::Detach, "detach"},
                 {End::Uninit, "uninit"},
                 {End::DetachAndAttachAgain, "detach and attach again"},
                 {End::ForeignSerial, "an earlier record's serial"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWindow w(200, 150, false);
        ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
        ASSERT_EQ(SetSkinorEvents(w, &RecordShow), 1);
        const UINT shown = core::Process().ShownMessage;
        ASSERT_GE(shown, 0xC000u) << "a registered message";
        gShown = 0;
        w.ClearLog();
        if (c.end == End::ForeignSerial) {
            ::PostMessageA(w, shown, 0, LPARAM(ts::UI(w).Serial - 1));
        } else {
            ::ShowWindow(w, SW_SHOWNOACTIVATE);
            ASSERT_EQ(w.Count(WM_SHOWWINDOW), 1);
        }
        if (c.end == End::Uninit) {
            ASSERT_EQ(UninitSkinor(), 1);
        } else if (c.end != End::ForeignSerial) {
            ASSERT_EQ(DetachSkinor(w), 1);
        }
        if (c.end == End::DetachAndAttachAgain) {
            ASSERT_EQ(AttachSkinor(w, 0, 0), 1);
            ASSERT_EQ(SetSkinorEvents(w, &RecordShow), 1);
        }
        Drain(w);
        EXPECT_EQ(w.Count(shown), 0) << "the own procedure never sees it";
        EXPECT_EQ(gShown, 0) << "no OnShow for it";
        UninitSkinor();
    }
}

// ---------------------------------------------------------------------------
// Callbacks that detach their window, tear everything down or destroy the
// window (a script freeing its form). Freed memory is watched: nothing may be
// written to a record once a callback released it.

enum class Action { Nothing, Detach, Uninit, Destroy };

const char* Name(Action a) {
    switch (a) {
    case Action::Detach: return "detach";
    case Action::Uninit: return "uninit";
    case Action::Destroy: return "destroy";
    default: return "nothing";
    }
}

void Perform(Action a, HWND w) {
    if (a == Action::Detach) {
        EXPECT_EQ(DetachSkinor(w), 1);
    } else if (a == Action::Uninit) {
        EXPECT_EQ(UninitSkinor(), 1);
    } else if (a == Action::Destroy) {
        EXPECT_TRUE(::DestroyWindow(w));
    }
}

TEST_F(InputTest, ClickCallbackMayDetachOrTearDown) {
    struct Case {
        Action action;
        bool backgroundDrag;  // else a click on layer A
    };
    for (Case c : {Case{Action::Detach, false}, Case{Action::Uninit, false},
                   Case{Action::Destroy, false}, Case{Action::Detach, true},
                   Case{Action::Uninit, true}, Case{Action::Destroy, true}}) {
        SCOPED_TRACE(::testing::Message() << Name(c.action)
                                          << (c.backgroundDrag ? " ending a drag" : " on a layer"));
        gClicks.clear();
        Board b(true, c.backgroundDrag);
        WNDPROC ownProc = ts::UI(b.w).OldWndProc;
        const int32_t target = c.backgroundDrag ? -1 : Board::A;
        void* block = MakeThunk(reinterpret_cast<void*>(&RecordClick));
        ASSERT_EQ(SetImgEvents(b.w, target, reinterpret_cast<core::ClickProc>(block)), 1);
        gOnClick = [&](HWND h, int32_t) { Perform(c.action, h); };
        const TSkinor* record = core::FindUI(b.w);
        b.w.ClearLog();

        FreedMemoryWatch watch;
        char where = c.backgroundDrag ? 'g' : 'A';
        b.Send(WM_MOUSEMOVE, where);
        b.Send(WM_LBUTTONDOWN, where);
        if (c.backgroundDrag) {
            ASSERT_EQ(::GetCapture(), b.w.get());
        }
        b.Send(WM_LBUTTONUP, where);
        EXPECT_EQ(watch.Close(), 0) << "a freed block was written after its release";
        EXPECT_TRUE(watch.Holds(record)) << "the record was released inside the callback";
        watch.Release();
        gOnClick = nullptr;

        EXPECT_EQ(ClickNames(), c.backgroundDrag ? "g" : "A");
        EXPECT_EQ(core::FindUI(b.w), nullptr);
        EXPECT_NE(::GetCapture(), b.w.get()) << "the move's capture is given back";
        if (c.action == Action::Destroy) {
            EXPECT_EQ(core::Process().UIFirst, nullptr) << "no record left before any teardown";
            EXPECT_EQ(platform::LiveObjects(), live0) << "every object released with the window";
            ASSERT_FALSE(b.w.Received().empty());
            EXPECT_EQ(b.w.Received().back(), UINT(WM_NCDESTROY))
                << "the own procedure saw the window end, and no message after it";
            EXPECT_EQ(b.w.Count(WM_LBUTTONUP), 0) << "a destroyed window's release goes nowhere";
            EXPECT_FALSE(IsFree(block)) << "the callback stays the host's";
            ::VirtualFree(block, 0, MEM_RELEASE);
            continue;
        }
        EXPECT_EQ(::GetWindowLongA(b.w, GWL_WNDPROC), reinterpret_cast<LONG>(ownProc));
        EXPECT_EQ(b.w.Count(WM_LBUTTONUP), 1) << "the release is still passed on";
        EXPECT_FALSE(IsFree(block)) << "the callback stays the host's";
        ::VirtualFree(block, 0, MEM_RELEASE);
        b.Send(WM_LBUTTONDOWN, 'B');
        EXPECT_EQ(b.w.Count(WM_LBUTTONDOWN), 2) << "later messages go straight to the own procedure";
    }
}

// A click callback that re-enables its own button, as a wizard does for Next
// on every page: SetImgEnabled puts the button in its normal frame under the
// pointer at once, and the next move inside it brings the hover frame back.
TEST_F(InputTest, ReenabledButtonGetsItsHoverFrameBackOnTheNextMove) {
    Board b;
    gOnClick = [&](HWND h, int32_t index) {
        EXPECT_EQ(SetImgEnabled(h, index, 1), 1);
        EXPECT_EQ(ApplyChanges(h), 1);
    };
    b.Send(WM_MOUSEMOVE, 'A');
    ASSERT_EQ(ComposedFrame(b.w, Board::A), core::isHover);
    b.Send(WM_LBUTTONDOWN, 'A');
    b.Send(WM_LBUTTONUP, 'A');
    ASSERT_EQ(ClickNames(), "A");
    gOnClick = nullptr;
    TSkinor& ui = ts::UI(b.w);
    EXPECT_EQ(ui.Layers[Board::A].State, core::isNormal) << "the setter's state, at once";
    EXPECT_EQ(ComposedFrame(b.w, Board::A), core::isNormal);
    EXPECT_EQ(input::PointerOf(ui).HoverIndex, Board::A);
    POINT p = Board::At('A');
    ts::SendPointer(b.w, WM_MOUSEMOVE, p.x + 5, p.y);
    EXPECT_EQ(ui.Layers[Board::A].State, core::isHover);
    EXPECT_EQ(ComposedFrame(b.w, Board::A), core::isHover) << "one move inside shows the hover frame";
    EXPECT_EQ(input::PointerOf(ui).HoverIndex, Board::A);

    // Pressed and reset by SetImgBounds: the move shows it pressed again.
    b.Send(WM_LBUTTONDOWN, 'A');
    ASSERT_EQ(SetImgBounds(b.w, Board::A, 20, 20, 0, 0, 0, 0, 0, core::smNatural, core::ikButton), 1);
    ASSERT_EQ(ApplyChanges(b.w), 1);
    ASSERT_EQ(ui.Layers[Board::A].State, core::isNormal);
    ts::SendPointer(b.w, WM_MOUSEMOVE, p.x + 2, p.y + 1);
    EXPECT_EQ(ComposedFrame(b.w, Board::A), core::isPressed);
    b.Send(WM_LBUTTONUP, 'A');

    // A disabled button under the pointer stays disabled.
    ASSERT_EQ(SetImgEnabled(b.w, Board::A, 0), 1);
    ts::SendPointer(b.w, WM_MOUSEMOVE, p.x, p.y);
    EXPECT_EQ(ui.Layers[Board::A].State, core::isDisabled);
}

// The callback sees the click finished and may change anything; nothing
// after it overwrites its changes or uses a layer it moved by growing Layers.
TEST_F(InputTest, ClickCallbackMayChangeTheSkin) {
    Board b;
    gOnClick = [&](HWND h, int32_t) {
        EXPECT_EQ(SetImgEnabled(h, Board::A, 0), 1);
        EXPECT_EQ(SetImgChecked(h, Board::C, 1), 1);
        for (int i = 0; i < 20; ++i) AddLayer(h, 300 + i, 250, core::ikArea);
        EXPECT_EQ(ApplyChanges(h), 1);
    };
    b.Send(WM_MOUSEMOVE, 'A');
    b.Send(WM_LBUTTONDOWN, 'A');
    {
        FreedMemoryWatch watch;
        b.Send(WM_LBUTTONUP, 'A');
        EXPECT_EQ(watch.Close(), 0) << "a freed block was written after its release";
        watch.Release();
    }
    gOnClick = nullptr;
    TSkinor& ui = ts::UI(b.w);
    EXPECT_EQ(ui.Layers.size(), 24u);
    EXPECT_EQ(ui.Layers[Board::A].State, core::isDisabled);
    EXPECT_EQ(ComposedFrame(b.w, Board::A), core::isDisabled);
    EXPECT_TRUE(ui.Layers[Board::C].Checked);
    EXPECT_EQ(input::PointerOf(ui).PressIndex, -2);
    EXPECT_EQ(input::PointerOf(ui).HoverIndex, Board::A);
    b.Send(WM_MOUSEMOVE, 'B');
    EXPECT_EQ(ui.Layers[Board::A].State, core::isDisabled) << "leaving a disabled layer keeps isDisabled";
}

// The library masks floating-point exceptions for its own work; the script's
// callbacks run with the host's control words, as Delphi hosts leave them.
TEST_F(InputTest, CallbacksRunWithTheHostsFloatingPointControl) {
    Board b;
    ASSERT_EQ(SetSkinorEvents(b.w, &RecordShow), 1);
    uint16_t seenCw = 0;
    uint32_t seenMx = 0;
    gOnClick = [&](HWND, int32_t) {
        seenCw = ts::GetX87ControlWord();
        seenMx = ts::GetMxcsr();
    };
    b.Send(WM_MOUSEMOVE, 'A');
    b.Send(WM_LBUTTONDOWN, 'A');
    ts::HostFpu host;
    const uint16_t hostCw = host.X87();
    b.Send(WM_LBUTTONUP, 'A');
    uint16_t afterCw = ts::GetX87ControlWord();
    uint32_t afterMx = ts::GetMxcsr();
    host.Leave();
    ASSERT_EQ(ClickNames(), "A");
    EXPECT_EQ(seenCw, hostCw) << "inside OnClick";
    EXPECT_EQ(seenMx & 0xFFC0, ts::kHostMxcsr) << "inside OnClick";
    EXPECT_EQ(afterCw, hostCw);
    EXPECT_EQ(afterMx & 0xFFC0, ts::kHostMxcsr);

    gOnClick = nullptr;
    host.Enter();
    ::SendMessageA(b.w, core::Process().ShownMessage, 0, LPARAM(ts::UI(b.w).Serial));
    host.Leave();
    ASSERT_EQ(gShown, 1);
    EXPECT_EQ(gShownCw, hostCw) << "inside OnShow";
}

// A click callback that runs a modal loop: the loop clicks B, whose callback
// does nothing, detaches or tears down, and then the outer call finishes.
// Host code reached through the library's own Win32 calls gets the host's
// words: the window that loses the capture when a move starts and the skinned
// window itself when it ends (WM_CAPTURECHANGED, through a nested window
// procedure), and the other window that a detach of the active one activates
// and focuses.
TEST_F(InputTest, CaptureChangesAndDetachActivationRunWithTheHostsWords) {
    Board b(true, true);
    TestWindow other(200, 150, true, 600, 100);
    ASSERT_EQ(AttachSkinor(other, 0, 0), 1) << "a second skinned window: its own procedure is behind ours";
    struct Seen {
        HWND wnd;
        UINT msg;
        uint16_t x87;
        uint32_t mxcsr;
    };
    std::vector<Seen> seen;
    ts::OwnProcHook() = [&](HWND h, UINT msg) {
        seen.push_back({h, msg, ts::GetX87ControlWord(), ts::GetMxcsr()});
    };
    auto saw = [&](HWND h, UINT msg) {
        for (const Seen& s : seen)
            if (s.wnd == h && s.msg == msg) return true;
        return false;
    };
    ts::HostFpu host(0x1372, 0x1900);
    ::SetCapture(other);
    b.Send(WM_MOUSEMOVE, 'g');
    b.Send(WM_LBUTTONDOWN, 'g');
    const bool moving = ::GetCapture() == b.w.get();
    b.Send(WM_LBUTTONUP, 'g');
    const bool released = ::GetCapture() == nullptr;
    // The other window was active last, so it is the one to come back.
    ::SetForegroundWindow(other);
    ::SetActiveWindow(other);
    ::SetForegroundWindow(b.w);
    ::SetActiveWindow(b.w);
    const bool active = ::GetActiveWindow() == b.w.get();
    const uint8_t detached = DetachSkinor(b.w);
    host.Leave();
    ts::OwnProcHook() = nullptr;
    ASSERT_TRUE(moving);
    ASSERT_TRUE(released);
    ASSERT_TRUE(active);
    ASSERT_EQ(detached, 1);
    EXPECT_TRUE(saw(other, WM_CAPTURECHANGED)) << "the press took the capture from it";
    EXPECT_TRUE(saw(b.w, WM_CAPTURECHANGED)) << "the release gave the capture back";
    // Hiding the active window activates and focuses the other one; showing
    // it again takes both back.
    EXPECT_TRUE(saw(other, WM_ACTIVATE));
    EXPECT_TRUE(saw(other, WM_SETFOCUS));
    EXPECT_TRUE(saw(other, WM_NCACTIVATE));
    for (const Seen& s : seen) {
        SCOPED_TRACE(::testing::Message() << (s.wnd == other.get() ? "other" : "detached") << " window, message 0x"
                                          << std::hex << s.msg);
        EXPECT_EQ(s.x87, host.X87());
        EXPECT_EQ(s.mxcsr & 0xFFC0, host.Mxcsr());
    }
}

TEST_F(InputTest, ClickCallbackRunningAModalLoop) {
    for (Action inner : {Action::Nothing, Action::Detach, Action::Uninit}) {
        SCOPED_TRACE(::testing::Message() << "inner action " << int(inner));
        gClicks.clear();
        Board b;
        const TSkinor* record = core::FindUI(b.w);
        bool innerDone = false;
        gOnClick = [&](HWND h, int32_t index) {
            if (index == Board::B) {
                Perform(inner, h);
                return;
            }
            POINT p = Board::At('B');
            ts::PointerTo(h, p.x, p.y);
            LPARAM lp = MAKELPARAM(p.x, p.y);
            ::PostMessageA(h, WM_MOUSEMOVE, 0, lp);
            ::PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, lp);
            ::PostMessageA(h, WM_LBUTTONUP, 0, lp);
            innerDone = ts::WaitFor([] { return ClickNames() == "AB"; });
        };
        b.w.ClearLog();
        FreedMemoryWatch watch;
        b.Send(WM_MOUSEMOVE, 'A');
        b.Send(WM_LBUTTONDOWN, 'A');
        b.Send(WM_LBUTTONUP, 'A');
        EXPECT_EQ(watch.Close(), 0) << "a freed block was written after its release";
        EXPECT_EQ(watch.Holds(record), inner != Action::Nothing);
        watch.Release();
        gOnClick = nullptr;
        EXPECT_TRUE(innerDone);
        EXPECT_EQ(ClickNames(), "AB");
        EXPECT_EQ(b.w.Count(WM_LBUTTONUP), 2) << "both releases passed on";
        if (inner == Action::Nothing) {
            TSkinor& ui = ts::UI(b.w);
            EXPECT_EQ(input::PointerOf(ui).HoverIndex, Board::B);
            EXPECT_EQ(input::PointerOf(ui).PressIndex, -2);
            EXPECT_EQ(ui.Layers[Board::A].State, core::isNormal);
            EXPECT_EQ(ui.Layers[Board::B].State, core::isHover);
            EXPECT_EQ(ComposedFrame(b.w, Board::A), core::isNormal);
            EXPECT_EQ(ComposedFrame(b.w, Board::B), core::isHover);
        } else {
            EXPECT_EQ(core::FindUI(b.w), nullptr);
        }
    }
}

}  // namespace
