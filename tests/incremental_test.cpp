// What is kept between changes and what a change makes anew: the edit door
// that records every change of an element once, composition of
// only the changed rectangles against a whole composition after random
// sequences of changes, frames of shown states reused until something that
// shapes them changes, hit rectangles following every geometry change,
// decoded pictures shared while their file is unchanged, and pieces shown
// at their own size copied with the pixels a GDI+ draw gives.
#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "api/exports.h"
#include "core/registry.h"
#include "input/hit_index.h"
#include "layers/layers.h"
#include "platform/gdiplus.h"
#include "render/compose.h"
#include "render/frame.h"
#include "render/geometry.h"
#include "render/kept.h"
#include "render/rect_index.h"
#include "support/debug_output.h"
#include "support/harness.h"

namespace {

namespace gdi = Gdiplus::DllExports;
using ts::TestWindow;

constexpr uint32_t kFrame[8] = {0xFFE00000, 0xFF00C000, 0xFF0000E0, 0xFFE0E000,
                                0xFF00E0E0, 0xFFE000E0, 0xFF808080, 0xFF203040};

struct Pictures {
    std::string strip8;  // 40 x 160: eight 20-row frames kFrame[0..7]
    std::string soft;    // 30 x 24: opaque middle, soft rim, transparent corners
    std::string glass;   // 24 x 24 at alpha 0x60
    std::string binary;  // 30 x 20: opaque and fully transparent pixels, the latter coloured
    std::string back;    // 100 x 70, opaque
};

const Pictures& P() {
    static Pictures p = [] {
        Pictures q;
        q.strip8 = ts::WriteStrip("inc-strip8.png", 40, 20, {std::begin(kFrame), std::end(kFrame)});
        q.soft = ts::WritePng("inc-soft.png", 30, 24, [](int x, int y) {
            int d = std::min({x, y, 29 - x, 23 - y});
            uint32_t rgb = uint32_t(x * 8) << 16 | uint32_t(y * 10) << 8 | 0x40u;
            return (d == 0 ? 0x00u : d < 3 ? 0x50u * uint32_t(d) : 0xFFu) << 24 | rgb;
        });
        q.glass = ts::WritePng("inc-glass.png", 24, 24, [](int x, int y) {
            return 0x60000000u | uint32_t(x * 10) << 16 | uint32_t(y * 10) << 8 | 0xC0u;
        });
        q.binary = ts::WritePng("inc-binary.png", 30, 20, [](int x, int y) {
            uint32_t rgb = uint32_t(x * 8) << 16 | uint32_t(y * 12) << 8 | uint32_t(x ^ y);
            return ((x + y) % 3 ? 0xFF000000u : 0u) | rgb;
        });
        q.back = ts::WritePng("inc-back.png", 100, 70, [](int x, int y) {
            return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 3) << 8 | 0x70u;
        });
        return q;
    }();
    return p;
}

int32_t Add(HWND w, const std::string& file, int left, int top, uint8_t kind,
            uint8_t mode = core::smNatural, int width = 0, int height = 0, float alpha = 1.0f) {
    return AddImgToLayers(w, file.c_str(), left, top, width, height, 0, 0, 0, mode, kind, 1, 1,
                          alpha, nullptr);
}

const core::TCaptionColor* Colors() {
    static const core::TCaptionColor c[8] = {
        {0x00FFFFFF, 255, {}}, {0x0000FFFF, 255, {}}, {0x00C0C0C0, 255, {}}, {0x00808080, 200, {}},
        {0x00FFFFFF, 255, {}}, {0x0000FFFF, 255, {}}, {0x00C0C0C0, 255, {}}, {0x00808080, 200, {}}};
    return c;
}

// The buffer's pixels as they are now.
std::vector<uint32_t> Pixels(core::TSkinor& ui) {
    const platform::DibSection& px = render::CanvasOf(ui).BackPixels;
    return {px.Bits(), px.Bits() + size_t(px.Width()) * size_t(px.Height())};
}

// Number of pixels that differ, with the first few reported.
int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                const std::string& what) {
    int wrong = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i] && wrong++ < 3)
            ADD_FAILURE() << what << ": pixel " << int(i) % width << "," << int(i) / width
                          << " is " << std::hex << a[i] << ", whole composition " << b[i];
    return wrong + int(a.size() != b.size());
}

class Incremental : public ts::AttachedWindowTest {
protected:
    Incremental() : AttachedWindowTest(120, 90, 0x00406080) {}
    void SetUp() override {
        P();
        AttachedWindowTest::SetUp();
    }
    core::TSkinor& UI() { return ts::UI(*w); }
};

// ---------------------------------------------------------------------------
// The edit door

// Outside the edit door an element cannot be written at all: a writer that
// forgets to record its change does not compile.
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<core::TSkinor&>().Layers[0])>>);
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<core::TSkinor&>().Background)>>);
static_assert(std::is_const_v<std::remove_pointer_t<decltype(core::Element(std::declval<core::TSkinor&>(), 0))>>);

// An edit of each kind, with nothing else done but what the window procedure
// does after one (RenderLayer, Compose): hit testing answers from the new
// geometry, the incrementally composed buffer equals a whole composition, the
// frame shows the new look or state, and the window repaints the rectangles
// the element left and came to. Each is what a forgotten mark broke.
TEST_F(Incremental, EveryEditIsRecordedOnce) {
    ASSERT_EQ(SetBGImage(*w, P().back.c_str(), 10, 5, 0, 0, core::smNatural, 1, 1.0f, nullptr), 1);
    const int32_t box = Add(*w, P().strip8, 10, 10, core::ikCheckBox);  // 40 x 20
    const int32_t top = Add(*w, P().glass, 60, 40, core::ikImage);
    ASSERT_EQ(ApplyChanges(*w), 1);
    struct Case {
        const char* name;
        uint8_t changes;
        std::function<void(core::TGPImgRec&)> change;
        uint32_t framePixel;  // the box's frame at (2, 2) afterwards
    };
    const Case cases[] = {
        {"place", core::kPlace, [](core::TGPImgRec& e) { e.Left = 70; e.Top = 50; }, kFrame[0]},
        {"bounds", core::kBounds,
         [](core::TGPImgRec& e) { e.SizeMode = core::smStretch; e.Width = 30; e.Height = 30; e.HitMargin = 3; },
         kFrame[0]},
        {"state", core::kState, [](core::TGPImgRec& e) { e.State = core::isHover; e.Checked = true; },
         kFrame[5]},
        {"look", core::kLook,
         [](core::TGPImgRec& e) { e.Attributes = layers::MakeAlphaAttributes(0.5f); e.Alpha = 0.5f; },
         (kFrame[0] & 0x00FFFFFF) | 0x80000000},
        {"visibility", core::kVisibility, [](core::TGPImgRec& e) { e.Visible = false; }, kFrame[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the box as made.
        {
            core::Edit e(UI(), box, core::kEverything);
            e->Left = 10, e->Top = 10, e->Width = 40, e->Height = 20, e->HitMargin = 0;
            e->SizeMode = core::smNatural, e->State = core::isNormal, e->Checked = false;
            e->Visible = true, e->Alpha = 1.0f, e->Attributes = layers::MakeAlphaAttributes(1.0f);
        }
        render::RenderLayer(UI(), box);
        ASSERT_EQ(ApplyChanges(*w), 1);
        ASSERT_EQ(input::HitTest(UI(), POINT{12, 12}), box);
        const RECT before = core::ElementRect(UI().Layers[size_t(box)]);
        ts::ValidateAll(*w);

        {
            core::Edit e(UI(), box, c.changes);
            c.change(*e);
        }
        render::RenderLayer(UI(), box);
        ASSERT_EQ(ApplyChanges(*w), 1);

        const core::TGPImgRec& l = UI().Layers[size_t(box)];
        const RECT after = core::ElementRect(l);
        const RECT hit = input::HitRectangle({l.SizeMode, l.Kind, l.HitMargin, l.Left, l.Top, l.Width,
                                              l.Height, l.SourceImage->Width(), l.SourceImage->Height()});
        // The glass above claims its whole square (its alpha is nowhere 0).
        const RECT glass{60, 40, 84, 64};
        for (POINT p : {POINT{12, 12}, POINT{14, 14}, POINT{38, 38}, POINT{45, 25}, POINT{100, 66},
                        POINT{86, 55}, POINT{70, 50}}) {
            const int32_t expected = ::PtInRect(&glass, p)                  ? top
                                     : l.Visible && ::PtInRect(&hit, p) ? box
                                                                        : -1;
            EXPECT_EQ(input::HitTest(UI(), p), expected) << "at " << p.x << "," << p.y;
        }
        if (l.Visible) {
            EXPECT_ARGB(ts::FramePixel(*w, box, 2, 2), c.framePixel, 1) << "the new look or state";
        }
        EXPECT_TRUE(ts::UpdateRegion(*w).Is({before, after})) << "the rectangles left and come to";
        const std::vector<uint32_t> incremental = Pixels(UI());
        ASSERT_TRUE(render::Compose(UI(), true));
        EXPECT_EQ(Differences(incremental, Pixels(UI()), render::CanvasOf(UI()).BackPixels.Width(), c.name), 0);
    }
    // An edit that names only the callbacks repaints nothing and stamps nothing.
    const uint32_t look = UI().Layers[size_t(box)].LookStamp, hits = UI().Changes.HitGeneration;
    ts::ValidateAll(*w);
    core::Edit(UI(), box, core::kEvents)->OnClick = nullptr;
    RECT none = ts::UpdateRect(*w);
    EXPECT_TRUE(::IsRectEmpty(&none));
    EXPECT_EQ(UI().Layers[size_t(box)].LookStamp, look);
    EXPECT_EQ(UI().Changes.HitGeneration, hits);
}

// ---------------------------------------------------------------------------
// Composition of what changed

// Random sequences of moves (overlapping, partly and wholly outside the
// window), state changes through setters and the pointer, visibility,
// alpha, geometry and the fill colour; after each batch the buffer that the
// changed rectangles were composed into equals a whole composition.
TEST_F(Incremental, ComposingTheChangedRectanglesEqualsAWholeComposition) {
    ASSERT_EQ(SetBGImage(*w, P().back.c_str(), 10, 5, 0, 0, core::smNatural, 1, 1.0f, nullptr), 1);
    const std::string* files[] = {&P().strip8, &P().soft, &P().glass, &P().binary};
    const uint8_t kinds[] = {core::ikCheckBox, core::ikImage, core::ikButton, core::ikImage};
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Add(*w, *files[i % 4], (i * 23) % 100 - 10, (i * 17) % 70 - 8, kinds[i % 4]), i);
    ASSERT_EQ(ApplyChanges(*w), 1);
    const int n = int(UI().Layers.size());
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rnd(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
        for (int batch = 0; batch < 40; ++batch) {
            std::string done;
            for (int k = pick(1, 3); k > 0; --k) {
                int i = pick(0, n - 1);
                switch (pick(0, 9)) {
                case 0:
                case 1:
                    SetImgPosition(*w, i, pick(-60, 150), pick(-40, 110));
                    done += " move";
                    break;
                case 2:
                    SetImgVisible(*w, pick(-1, n - 1), uint8_t(pick(0, 1)));
                    done += " visible";
                    break;
                case 3:
                    SetImgChecked(*w, i, uint8_t(pick(0, 1)));
                    done += " checked";
                    break;
                case 4:
                    SetImgEnabled(*w, i, uint8_t(pick(0, 1)));
                    done += " enabled";
                    break;
                case 5: {
                    const float alphas[] = {1.0f, 0.5f, 0.0f};
                    SetImgAlpha(*w, pick(-1, n - 1), alphas[pick(0, 2)]);
                    done += " alpha";
                    break;
                }
                case 6:
                case 7:
                    // The window procedure changes states and composes itself.
                    ts::SendPointer(*w, pick(0, 2) ? WM_MOUSEMOVE : WM_LBUTTONDOWN, pick(0, 119),
                                    pick(0, 89));
                    if (pick(0, 1)) ts::SendPointer(*w, WM_LBUTTONUP, pick(0, 119), pick(0, 89));
                    done += " pointer";
                    break;
                case 8:
                    if (pick(0, 3) == 0) {
                        SetImgBounds(*w, i, pick(-20, 100), pick(-20, 70), 30, 20, 0, 0, 0,
                                     uint8_t(pick(0, 1)), kinds[i % 4]);
                        done += " bounds";
                    } else {
                        SetImgPosition(*w, i, UI().Layers[size_t(i)].Left + pick(-3, 3),
                                       UI().Layers[size_t(i)].Top + pick(-3, 3));
                        done += " nudge";
                    }
                    break;
                default:
                    if (pick(0, 4) == 0) {
                        AttachSkinor(*w, 0, pick(0, 1) ? 0x00406080 : 0x00102030);
                        done += " colour";
                    } else {
                        SetImgPosition(*w, i, UI().Layers[size_t(i)].Left, UI().Layers[size_t(i)].Top);
                        done += " same place";
                    }
                    break;
                }
            }
            ASSERT_EQ(ApplyChanges(*w), 1);
            std::vector<uint32_t> changed = Pixels(UI());
            ASSERT_TRUE(render::Compose(UI(), true));
            std::string what = "seed " + std::to_string(seed) + " batch " +
                               std::to_string(batch) + ":" + done;
            ASSERT_EQ(Differences(changed, Pixels(UI()), render::CanvasOf(UI()).BackPixels.Width(), what), 0) << what;
        }
    }
}

// A change composes its own rectangles and leaves the rest of the buffer
// alone: a mark written far from it survives, and goes at a whole
// composition (a new fill colour).
TEST_F(Incremental, AChangeComposesOnlyWhereItLands) {
    ASSERT_EQ(Add(*w, P().soft, 5, 5, core::ikImage), 0);
    ASSERT_EQ(Add(*w, P().binary, 80, 60, core::ikImage), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    uint32_t* px = render::CanvasOf(UI()).BackPixels.Bits();
    const int width = render::CanvasOf(UI()).BackPixels.Width();
    auto mark = [&] { px[size_t(85) * size_t(width) + 110] = 0xFF123456u; };
    auto marked = [&] { return px[size_t(85) * size_t(width) + 110] == 0xFF123456u; };
    mark();
    ASSERT_EQ(SetImgPosition(*w, 0, 20, 10), 1);
    ASSERT_EQ(SetImgAlpha(*w, 1, 0.5f), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    EXPECT_TRUE(marked()) << "the rectangles lie elsewhere";
    ts::SendPointer(*w, WM_MOUSEMOVE, 10, 80);
    EXPECT_TRUE(marked()) << "the pointer over the background changed nothing drawn";
    ASSERT_EQ(AttachSkinor(*w, 0, 0x00102030), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    EXPECT_FALSE(marked()) << "a new fill colour composes everything";
    mark();
    ::SetWindowPos(*w, nullptr, 0, 0, 120, 91, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_NE(render::CanvasOf(UI()).BackPixels.Bits()[size_t(85) * size_t(width) + 110], 0xFF123456u)
        << "a new buffer is composed whole";
}

// ---------------------------------------------------------------------------
// Frames of shown states

int Kept(const render::ElementFrames& e) {
    int n = 0;
    for (size_t f = 0; f < 8; ++f) n += bool(e.KeptBitmaps[f]) + bool(e.KeptCaches[f]);
    return n;
}

// Shows a state through the window procedure's path and composes, as a hover
// change does.
void Show(HWND w, int32_t index, uint8_t state) {
    core::Edit(ts::UI(w), index, core::kState)->State = state;
    render::RenderLayer(ts::UI(w), index);
    ASSERT_EQ(ApplyChanges(w), 1);
}

TEST_F(Incremental, FramesOfShownStatesAreReusedNotRendered) {
    int32_t i = Add(*w, P().strip8, 10, 10, core::ikCheckBox);
    ASSERT_EQ(SetImgText(*w, i, "Go", 0, 0, 40, 20, 1, 1, "Liberation Sans", 8, 0, Colors(), 0), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    render::ElementFrames& e = *ts::Frames(*w, i);
    const platform::FrameCacheData* normal = e.FrameCache.get();
    Show(*w, i, core::isHover);
    const platform::FrameCacheData* hover = e.FrameCache.get();
    ASSERT_NE(hover, normal);
    uint32_t hoverPixel = ts::FramePixel(*w, i, 2, 2);
    EXPECT_EQ(hoverPixel, kFrame[1]);
    Show(*w, i, core::isNormal);
    EXPECT_EQ(e.FrameCache.get(), normal) << "the normal frame came back, not rendered again";
    EXPECT_EQ(ts::FramePixel(*w, i, 2, 2), kFrame[0]) << "its bitmap made again from it";
    EXPECT_EQ(ts::BufferPixel(*w, 12, 12), kFrame[0]);
    ts::ValidateAll(*w);
    Show(*w, i, core::isHover);
    EXPECT_EQ(e.FrameCache.get(), hover);
    EXPECT_EQ(ts::FramePixel(*w, i, 2, 2), hoverPixel);
    EXPECT_EQ(ts::BufferPixel(*w, 12, 12), kFrame[1]);
    RECT r = ts::UpdateRect(*w), own = core::ElementRect(UI().Layers[size_t(i)]);
    EXPECT_TRUE(::EqualRect(&r, &own)) << "a reused frame invalidates as a render does";
    // Checked frames are frames of their own, kept beside the others.
    ASSERT_EQ(SetImgChecked(*w, i, 1), 1);
    EXPECT_EQ(ts::FramePixel(*w, i, 2, 2), kFrame[5]);
    ASSERT_EQ(SetImgChecked(*w, i, 0), 1);
    EXPECT_EQ(ts::FramePixel(*w, i, 2, 2), kFrame[1]);
    EXPECT_EQ(e.FrameCache.get(), hover);
    EXPECT_EQ(Kept(e), 2) << "normal and hover checked";
}

// The kept frames of every window together stay within the budget: past it,
// hidden elements' kept frames go first, then the ones put aside longest ago;
// every element keeps its current frame, and a teardown leaves nothing kept.
TEST_F(Incremental, KeptFramesStayWithinTheBudget) {
    // Eight-state check boxes stretched to 200 x 200: each frame 160 KB, seven
    // kept once every state has shown, under a budget of eight.
    constexpr int kSide = 200;
    const uint64_t frame = uint64_t(kSide) * kSide * 4;
    struct Budget {
        explicit Budget(uint64_t b) { render::SetKeptBudget(b); }
        ~Budget() { render::SetKeptBudget(render::kKeptBudgetBytes); }
    } budget(8 * frame + frame / 2);
    TestWindow big(400, 300);
    ASSERT_EQ(AttachSkinor(big, 0, 0), 1);
    auto add = [&](int left) {
        return AddImgToLayers(big, P().strip8.c_str(), left, 0, kSide, kSide, 0, 0, 0,
                              core::smStretch, core::ikCheckBox, 1, 1, 1.0f, nullptr);
    };
    const int32_t hidden = add(0), older = add(50), newer = add(100);
    ASSERT_EQ(newer, 2);
    auto showEveryState = [&](int32_t i) {
        for (int f : {1, 2, 3, 4, 5, 6, 7, 0}) {
            {
                core::Edit e(ts::UI(big), i, core::kState);
                e->State = uint8_t(f % 4), e->Checked = f >= 4;
            }
            render::RenderLayer(ts::UI(big), i);
            ASSERT_EQ(ApplyChanges(big), 1);
        }
    };
    auto kept = [&](int32_t i) { return Kept(*ts::Frames(big, i)); };
    showEveryState(hidden);
    EXPECT_EQ(kept(hidden), 7) << "within the budget";
    ASSERT_EQ(SetImgVisible(big, hidden, 0), 1);
    showEveryState(older);
    EXPECT_LE(render::KeptBytes(), render::KeptBudget());
    EXPECT_EQ(kept(hidden), 1) << "the hidden element's frames went first, as many as needed";
    EXPECT_EQ(kept(older), 7);
    showEveryState(newer);
    EXPECT_LE(render::KeptBytes(), render::KeptBudget());
    EXPECT_EQ(kept(hidden), 0);
    EXPECT_EQ(kept(newer), 7) << "the frames just put aside stay";
    EXPECT_LT(kept(older), 7) << "the ones put aside longest ago went";
    for (int32_t i : {hidden, older, newer})
        EXPECT_TRUE(ts::Frames(big, i)->FrameBitmap) << "every current frame stays, " << i;
    // What is kept is what the account says: the figure and the slots agree.
    uint64_t slots = 0;
    for (int32_t i : {hidden, older, newer})
        for (size_t f = 0; f < 8; ++f) slots += ts::Frames(big, i)->KeptBytes[f];
    EXPECT_EQ(slots, render::KeptBytes());
    ASSERT_EQ(DetachSkinor(big), 1);
    EXPECT_EQ(render::KeptBytes(), 0u) << "detaching gives every kept frame back";
}

// A frame that cannot be made gives up the kept frames and tries again; one
// that still cannot be made fails the call with a diagnostic and leaves no
// half-made layer behind.
Gdiplus::GpStatus WINGDIPAPI FailingScan0(INT, INT, INT, Gdiplus::PixelFormat, BYTE*,
                                          Gdiplus::GpBitmap**) {
    return Gdiplus::OutOfMemory;
}

int scan0Failures = 0;
Gdiplus::GpStatus(WINGDIPAPI* realScan0)(INT, INT, INT, Gdiplus::PixelFormat, BYTE*,
                                         Gdiplus::GpBitmap**) = nullptr;
Gdiplus::GpStatus WINGDIPAPI FailingScan0Once(INT w, INT h, INT stride, Gdiplus::PixelFormat f,
                                              BYTE* px, Gdiplus::GpBitmap** out) {
    if (scan0Failures > 0 && !px) {
        --scan0Failures;
        return Gdiplus::OutOfMemory;
    }
    return realScan0(w, h, stride, f, px, out);
}

// A check box that keeps one frame (its normal one, showing its hover frame).
void KeepingOneFrame(HWND w, int32_t* box) {
    *box = Add(w, P().strip8, 0, 0, core::ikCheckBox);
    ASSERT_EQ(ApplyChanges(w), 1);
    Show(w, *box, core::isHover);
    ASSERT_EQ(Kept(*ts::Frames(w, *box)), 1);
}

TEST_F(Incremental, AFrameWithoutMemoryFailsTheCallAndLeavesNothingHalfMade) {
    int32_t box = -1;
    ASSERT_NO_FATAL_FAILURE(KeepingOneFrame(*w, &box));
    {
        ts::DebugOutput out;
        ts::ImportHook hook("gdiplus.dll", "GdipCreateBitmapFromScan0",
                            reinterpret_cast<const void*>(&FailingScan0));
        ASSERT_TRUE(hook);
        EXPECT_EQ(Add(*w, P().strip8, 50, 0, core::ikCheckBox), -1);
        EXPECT_EQ(UI().Layers.size(), 1u) << "the layer is taken back";
        EXPECT_NE(out.Text().find("no memory for a 40 x 20 frame"), std::string::npos) << out.Text();
        EXPECT_EQ(Kept(*ts::Frames(*w, box)), 0) << "the kept frames were given up first";
    }
    {
        // Failing once: the second try, after the kept frames went, succeeds.
        Show(*w, box, core::isNormal);
        Show(*w, box, core::isHover);
        ASSERT_EQ(Kept(*ts::Frames(*w, box)), 1);
        ts::ImportHook hook("gdiplus.dll", "GdipCreateBitmapFromScan0",
                            reinterpret_cast<const void*>(&FailingScan0Once));
        realScan0 = hook.Original<decltype(realScan0)>();
        scan0Failures = 1;
        EXPECT_EQ(Add(*w, P().strip8, 50, 0, core::ikCheckBox), 1);
        EXPECT_EQ(scan0Failures, 0);
        EXPECT_EQ(Kept(*ts::Frames(*w, box)), 0);
        EXPECT_EQ(ts::FramePixel(*w, 1, 2, 2), kFrame[0]);
    }
    ASSERT_EQ(ApplyChanges(*w), 1);
    EXPECT_EQ(ts::BufferPixel(*w, 52, 2), kFrame[0]);
}

HBITMAP WINAPI FailingDibSection(HDC, const BITMAPINFO*, UINT, void** bits, HANDLE, DWORD) {
    if (bits) *bits = nullptr;
    return nullptr;
}

// The same for the back buffer: without memory for it the call fails with a
// diagnostic, and the layer it was for is taken back.
TEST_F(Incremental, ABackBufferWithoutMemoryFailsTheCall) {
    int32_t box = -1;
    ASSERT_NO_FATAL_FAILURE(KeepingOneFrame(*w, &box));
    ts::DebugOutput out;
    {
        ts::ImportHook hook("gdi32.dll", "CreateDIBSection",
                            reinterpret_cast<const void*>(&FailingDibSection));
        ASSERT_TRUE(hook);
        EXPECT_EQ(Add(*w, P().strip8, 50, 0, core::ikCheckBox), -1);
    }
    EXPECT_EQ(UI().Layers.size(), 1u) << "the layer is taken back";
    EXPECT_EQ(Kept(*ts::Frames(*w, box)), 0) << "the kept frames were given up first";
    EXPECT_NE(out.Text().find("no memory for the 120 x 90 back buffer"), std::string::npos)
        << out.Text();
    // Memory back: the next call makes the buffer, and the window shows its skin.
    EXPECT_EQ(Add(*w, P().strip8, 50, 0, core::ikCheckBox), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    EXPECT_EQ(ts::BufferPixel(*w, 52, 2), kFrame[0]);
}

// Every change that shapes an element's frames drops the kept ones: the
// frames shown afterwards are rendered for the new look.
TEST_F(Incremental, ChangesThatShapeFramesDropTheKeptOnes) {
    struct Case {
        const char* name;
        int32_t index;
        std::function<void(HWND, int32_t)> change;
        std::function<void(HWND, int32_t)> check;  // on the hover frame shown after
    };
    const Case cases[] = {
        {"SetImgAlpha", 0, [](HWND h, int32_t i) { SetImgAlpha(h, i, 0.5f); },
         [](HWND h, int32_t i) { EXPECT_ARGB(ts::FramePixel(h, i, 2, 2), kFrame[1] & 0x80FFFFFF, 1); }},
        {"SetImgText", 0,
         [](HWND h, int32_t i) {
             ASSERT_EQ(SetImgText(h, i, "WW", 0, 0, 40, 20, 1, 1, "Liberation Sans", 9, 1, Colors(), 0), 1);
             int caption = 0;
             for (int y = 0; y < 20; ++y)
                 for (int x = 0; x < 40; ++x) caption += ts::FramePixel(h, i, x, y) != kFrame[0];
             EXPECT_GT(caption, 20) << "on the normal frame";
         },
         [](HWND h, int32_t i) {
             int caption = 0;
             for (int y = 0; y < 20; ++y)
                 for (int x = 0; x < 40; ++x) caption += ts::FramePixel(h, i, x, y) != kFrame[1];
             EXPECT_GT(caption, 20) << "the caption is drawn on the hover frame";
         }},
        {"SetImgBounds", 0,
         [](HWND h, int32_t i) { SetImgBounds(h, i, 10, 10, 20, 10, 0, 0, 0, core::smStretch, core::ikCheckBox); },
         [](HWND h, int32_t i) {
             EXPECT_EQ(ts::FrameWidth(h, i), 20u);
             EXPECT_EQ(ts::FramePixel(h, i, 5, 5), kFrame[1]);
         }},
        {"SetImgBounds, same geometry, other kind", 0,
         [](HWND h, int32_t i) { SetImgBounds(h, i, 10, 10, 0, 0, 0, 0, 0, core::smNatural, core::ikImage); },
         [](HWND h, int32_t i) {
             EXPECT_EQ(ts::FrameHeight(h, i), 160u);
             EXPECT_EQ(ts::FramePixel(h, i, 2, 150), kFrame[7]) << "the whole strip, as a picture";
         }},
        {"SetBGImage", -1,
         [](HWND h, int32_t) { SetBGImage(h, P().soft.c_str(), 0, 0, 0, 0, core::smNatural, 1, 1.0f, nullptr); },
         [](HWND h, int32_t i) { EXPECT_EQ(ts::FrameWidth(h, i), 30u); }},
        {"SetImgAlpha background", -1, [](HWND h, int32_t i) { SetImgAlpha(h, i, 0.0f); },
         [](HWND h, int32_t i) { EXPECT_EQ(ts::FramePixel(h, i, 5, 12) >> 24, 0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWindow win(120, 90);
        ASSERT_EQ(AttachSkinor(win, 0, 0), 1);
        ASSERT_EQ(SetBGImage(win, P().strip8.c_str(), 0, 0, 0, 0, core::smNatural, 1, 1.0f, nullptr), 1);
        ASSERT_EQ(Add(win, P().strip8, 10, 10, core::ikCheckBox), 0);
        ASSERT_EQ(ApplyChanges(win), 1);
        render::ElementFrames& e = *ts::Frames(win, c.index);
        // States the background takes only through the pointer code; here
        // they are shown directly, as the window procedure shows them.
        Show(win, c.index, core::isHover);
        Show(win, c.index, core::isNormal);
        ASSERT_EQ(Kept(e), 1);
        c.change(win, c.index);
        EXPECT_EQ(Kept(e), 0);
        ASSERT_EQ(ApplyChanges(win), 1);
        Show(win, c.index, core::isHover);
        c.check(win, c.index);
        DetachSkinor(win);
    }
}

// ---------------------------------------------------------------------------
// Frames held once, and switched to without anything made

// The current frame's cache reads the bitmap's own pixels, and every frame
// put aside holds one copy of its pixels, whether it was composed (its
// bitmap parked in its cache) or not: memory follows the pixels of the frames
// an element holds, not twice that.
TEST_F(Incremental, EveryFrameIsHeldOnce) {
    constexpr int kW = 60, kH = 30;
    const int32_t i = Add(*w, P().strip8, 5, 5, core::ikCheckBox, core::smStretch, kW, kH);
    ASSERT_EQ(ApplyChanges(*w), 1);
    // Every state shown, each composed but frame 5 (checked hover), which is
    // kept as its bitmap alone.
    for (int f : {1, 2, 3, 4, 5, 6, 7, 0}) {
        {
            core::Edit edit(UI(), i, core::kState);
            edit->State = uint8_t(f % 4), edit->Checked = f >= 4;
        }
        render::RenderLayer(UI(), i);
        if (f != 5) {
            ASSERT_EQ(ApplyChanges(*w), 1);
        }
    }
    const render::ElementFrames& e = *ts::Frames(*w, i);
    const uint64_t pixels = uint64_t(kW) * kH * 4;
    ASSERT_TRUE(e.FrameCache && e.FrameBitmap);
    EXPECT_EQ(e.FrameCache.get()->pixels.data(), e.FrameBitmap.Pixels().data())
        << "the cache reads the bitmap's pixels";
    EXPECT_EQ(e.FrameBitmap.Pixels().size(), size_t(kW) * kH);
    int composed = 0, alone = 0;
    for (size_t f = 1; f < 8; ++f) {
        SCOPED_TRACE(f);
        const platform::FrameCacheData* c = e.KeptCaches[f].get();
        const platform::PixelBitmap& b = e.KeptBitmaps[f];
        ASSERT_NE(bool(c), bool(b)) << "a kept frame is one object";
        if (c) {
            ++composed;
            EXPECT_EQ(c->pixels.data(), c->parked.Pixels().data()) << "its bitmap parked on the same pixels";
            EXPECT_EQ(c->pixels.Holders(), 2) << "the cache and its bitmap, no copy";
        } else {
            ++alone;
            EXPECT_EQ(b.Pixels().Holders(), 1);
        }
        EXPECT_GE(e.KeptBytes[f], pixels);
        EXPECT_LE(e.KeptBytes[f], pixels + pixels / 4) << "the pixels and little else";
    }
    EXPECT_EQ(composed, 6);
    EXPECT_EQ(alone, 1) << "the frame never composed";
    EXPECT_TRUE(e.KeptBitmaps[5]);
    // A frame that comes back is the one put aside: its cache, its bitmap and
    // its pixels.
    const platform::FrameCacheData* hover = e.KeptCaches[1].get();
    const void* hoverPixels = hover->pixels.data();
    const Gdiplus::GpBitmap* hoverBitmap = hover->parked.get();
    Show(*w, i, core::isHover);
    EXPECT_EQ(e.FrameCache.get(), hover);
    EXPECT_EQ(e.FrameBitmap.get(), hoverBitmap);
    EXPECT_EQ(e.FrameBitmap.Pixels().data(), hoverPixels);
    EXPECT_FALSE(e.KeptCaches[1]);
    EXPECT_EQ(ts::BufferPixel(*w, 10, 10), kFrame[1]);
}

// The bitmaps the library asks GDI+ to make: each costs a look at the screen
// under Wine. Those GDI+ draws a piece of a frame into hold pixels of GDI+'s
// own.
int bitmapsMade = 0, piecesMade = 0;
Gdiplus::GpStatus(WINGDIPAPI* realBitmap)(INT, INT, INT, Gdiplus::PixelFormat, BYTE*,
                                          Gdiplus::GpBitmap**) = nullptr;
Gdiplus::GpStatus WINGDIPAPI CountingBitmap(INT w, INT h, INT stride, Gdiplus::PixelFormat f,
                                            BYTE* px, Gdiplus::GpBitmap** out) {
    ++bitmapsMade;
    piecesMade += !px;
    return realBitmap(w, h, stride, f, px, out);
}
struct CountedBitmaps {
    ts::ImportHook hook{"gdiplus.dll", "GdipCreateBitmapFromScan0",
                        reinterpret_cast<const void*>(&CountingBitmap)};
    CountedBitmaps() {
        realBitmap = hook.Original<decltype(realBitmap)>();
        bitmapsMade = piecesMade = 0;
    }
};

// Hover changes, presses and releases between two check boxes whose frames
// were all shown before make no GDI+ object and release none; the frames
// shown are the right ones.
TEST_F(Incremental, AStateShownBeforeComesBackWithoutAnythingMade) {
    const int32_t a = Add(*w, P().strip8, 0, 0, core::ikCheckBox);
    const int32_t b = Add(*w, P().strip8, 60, 0, core::ikCheckBox);
    ASSERT_EQ(SetImgText(*w, b, "B", 0, 0, 40, 20, 1, 1, "Liberation Sans", 8, 0, Colors(), 0), 1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    auto round = [&] {
        ts::SendPointer(*w, WM_MOUSEMOVE, 10, 10);
        ts::SendPointer(*w, WM_MOUSEMOVE, 70, 10);
        ts::SendPointer(*w, WM_LBUTTONDOWN, 70, 10);
        ts::SendPointer(*w, WM_LBUTTONUP, 70, 10);  // checked, then back at the next round
        ts::SendPointer(*w, WM_MOUSEMOVE, 10, 10);
        ts::SendPointer(*w, WM_LBUTTONDOWN, 10, 10);
        ts::SendPointer(*w, WM_LBUTTONUP, 10, 10);
    };
    round();
    round();
    CountedBitmaps counted;
    ASSERT_TRUE(counted.hook);
    const int live = platform::LiveObjects();
    for (int k = 0; k < 4; ++k) round();
    EXPECT_EQ(bitmapsMade, 0);
    EXPECT_EQ(platform::LiveObjects(), live);
    EXPECT_EQ(UI().Layers[size_t(a)].State, core::isHover);
    EXPECT_EQ(ts::BufferPixel(*w, 2, 2), UI().Layers[size_t(a)].Checked ? kFrame[5] : kFrame[1]);
    EXPECT_EQ(ts::BufferPixel(*w, 62, 2), UI().Layers[size_t(b)].Checked ? kFrame[4] : kFrame[0]);
}

// A caption set on a frame drawn without one is drawn onto that frame; the
// frame is the one a render from scratch gives, for pictures drawn and
// copied, GDI+ and GDI captions, faded pictures and elements the window
// shows only part of.
TEST_F(Incremental, ACaptionDrawnOntoItsFrameIsTheFrameARenderGives) {
    struct Case {
        const char* name;
        const std::string* file;
        uint8_t mode, kind;
        int32_t left, top, width, height;
        float alpha;
        bool gdi;
    };
    const Case cases[] = {
        {"stretched, soft, faded", &P().soft, core::smStretch, core::ikImage, 0, 0, 90, 60, 0.6f, false},
        {"copied at its own size", &P().binary, core::smNatural, core::ikImage, 10, 10, 0, 0, 1.0f, false},
        {"strip frame, GDI caption", &P().strip8, core::smNatural, core::ikCheckBox, 0, 0, 0, 0, 1.0f, true},
        {"partly shown", &P().glass, core::smStretch, core::ikButton, -20, -10, 200, 160, 1.0f, false},
        {"partly shown, GDI caption", &P().back, core::smStretch, core::ikImage, 50, 40, 150, 90, 0.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t i = Add(*w, *c.file, c.left, c.top, c.kind, c.mode, c.width, c.height, c.alpha);
        ASSERT_GE(i, 0);
        const render::ElementFrames& e = *ts::Frames(*w, i);
        {
            CountedBitmaps counted;
            ASSERT_TRUE(counted.hook);
            ASSERT_EQ(SetImgText(*w, i, "Wg caption", 2, 1, 70, 24, 1, 1, "Liberation Sans", 11,
                                 1, Colors(), uint8_t(c.gdi)),
                      1);
            EXPECT_EQ(piecesMade, 0) << "drawn onto the frame, no piece drawn again";
        }
        const platform::PixelBlock& onto = e.FrameBitmap.Pixels();
        const std::vector<uint32_t> captioned(onto.data(), onto.data() + onto.size());
        const RECT part = e.Covered;
        {
            // The same look rendered from scratch: new attributes of the same alpha.
            CountedBitmaps counted;
            ASSERT_EQ(SetImgAlpha(*w, i, c.alpha), 1);
            ASSERT_GT(piecesMade, 0);
        }
        ASSERT_TRUE(::EqualRect(&part, &e.Covered));
        const platform::PixelBlock& fresh = e.FrameBitmap.Pixels();
        ASSERT_EQ(fresh.size(), captioned.size());
        int wrong = 0, caption = 0;
        for (size_t k = 0; k < captioned.size(); ++k) {
            caption += captioned[k] >> 24 && (captioned[k] & 0xFFFFFF) == 0xFFFFFF;
            if (captioned[k] != fresh[k] && wrong++ < 3)
                ADD_FAILURE() << "pixel " << k % size_t(fresh.Width()) << "," << k / size_t(fresh.Width())
                              << ": " << std::hex << captioned[k] << ", rendered " << fresh[k];
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(caption, 10) << "the caption shows";
        ASSERT_EQ(SetImgVisible(*w, i, 0), 1);
    }
}

// ---------------------------------------------------------------------------
// Made once

// Captions of one face and size get fonts of their own, made once and
// cloned: each is the font asked for, and replacing one leaves the others
// whole.
TEST_F(Incremental, CaptionsOfOneFaceHaveFontsOfTheirOwn) {
    int32_t layers[3];
    for (int k = 0; k < 3; ++k) {
        layers[k] = Add(*w, P().back, 0, 0, core::ikImage);
        ASSERT_EQ(SetImgText(*w, layers[k], "Wg", 0, 0, 100, 70, 1, 1, "Liberation Sans", 20, 1,
                             Colors(), 0),
                  1);
    }
    auto font = [&](int32_t i) { return UI().Layers[size_t(i)].Font.get(); };
    auto describe = [&](int32_t i) {
        float size = 0;
        INT style = -1;
        Gdiplus::GpFontFamily* family = nullptr;
        WCHAR name[LF_FACESIZE] = {};
        gdi::GdipGetFontSize(font(i), &size);
        gdi::GdipGetFontStyle(font(i), &style);
        gdi::GdipGetFamily(font(i), &family);
        gdi::GdipGetFamilyName(family, name, 0);
        gdi::GdipDeleteFontFamily(family);
        return std::to_wstring(size) + L" " + std::to_wstring(style) + L" " + name;
    };
    EXPECT_NE(font(layers[0]), font(layers[1]));
    EXPECT_NE(font(layers[1]), font(layers[2]));
    for (int32_t i : layers) EXPECT_EQ(describe(i), L"20.000000 1 Liberation Sans");
    ASSERT_EQ(SetImgText(*w, layers[0], "Wg", 0, 0, 100, 70, 1, 1, "DejaVu Sans", 12, 0, Colors(), 0), 1);
    EXPECT_EQ(describe(layers[0]), L"12.000000 0 DejaVu Sans");
    for (int32_t i : {layers[1], layers[2]}) {
        EXPECT_EQ(describe(i), L"20.000000 1 Liberation Sans");
        const uint32_t before = ts::FramePixel(*w, i, 50, 35);
        ASSERT_EQ(SetImgAlpha(*w, i, 1.0f), 1);  // rendered again with its font
        EXPECT_EQ(ts::FramePixel(*w, i, 50, 35), before);
    }
}

// Layers of one alpha factor hold one set of attributes (made once, never
// changed); one that lets go of it, or takes other attributes, leaves the
// others fading as before, and the last holder releases it.
TEST_F(Incremental, LayersOfOneAlphaShareTheirAttributes) {
    const int32_t a = Add(*w, P().back, 0, 0, core::ikImage, core::smNatural, 0, 0, 0.5f);
    const int32_t b = Add(*w, P().back, 10, 10, core::ikImage, core::smNatural, 0, 0, 0.5f);
    const int32_t c = Add(*w, P().back, 20, 20, core::ikImage, core::smNatural, 0, 0, 1.0f);
    const core::TGPImgRec& la = UI().Layers[size_t(a)];
    const core::TGPImgRec& lb = UI().Layers[size_t(b)];
    const core::TGPImgRec& lc = UI().Layers[size_t(c)];
    EXPECT_EQ(la.Attributes.get(), lb.Attributes.get()) << "one object for alpha 0.5";
    EXPECT_NE(la.Attributes.get(), lc.Attributes.get());
    const uint32_t faded = ts::FramePixel(*w, b, 5, 5);
    EXPECT_NEAR(int(faded >> 24), 0x80, 1);
    for (float alpha : {1.0f, 0.25f}) {
        ASSERT_EQ(SetImgAlpha(*w, a, alpha), 1);
        EXPECT_NE(la.Attributes.get(), lb.Attributes.get());
        // B rendered again from its own hold: still faded by a half.
        ASSERT_EQ(SetImgBounds(*w, b, 10, 10, 0, 0, 0, 0, 0, core::smNatural, core::ikImage), 1);
        EXPECT_EQ(ts::FramePixel(*w, b, 5, 5), faded);
    }
    EXPECT_NE(la.Attributes.get(), lc.Attributes.get());
    ASSERT_EQ(SetImgAlpha(*w, a, 1.0f), 1);
    EXPECT_EQ(la.Attributes.get(), lc.Attributes.get());
    // Each layer counts its hold: teardown finds every one released.
    ASSERT_EQ(SetImgAlpha(*w, b, 1.0f), 1);
    EXPECT_EQ(lb.Attributes.get(), lc.Attributes.get());
}

// Counted calls of the window manager and GDI while a skin is built.
int dibsMade = 0, redrawsAsked = 0;
HBITMAP(WINAPI* realDib)(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD) = nullptr;
HBITMAP WINAPI CountingDib(HDC dc, const BITMAPINFO* bi, UINT usage, void** bits, HANDLE s, DWORD o) {
    ++dibsMade;
    return realDib(dc, bi, usage, bits, s, o);
}
BOOL(WINAPI* realRedrawWindow)(HWND, const RECT*, HRGN, UINT) = nullptr;
BOOL WINAPI CountingRedrawWindow(HWND w, const RECT* r, HRGN rgn, UINT flags) {
    ++redrawsAsked;
    return realRedrawWindow(w, r, rgn, flags);
}

// Building a skin makes one back buffer, not one per layer, while nothing has
// composed into it; once composed, the next layer gets a new, transparent
// one. A hidden window keeps no update region, and is not asked to repaint.
TEST(BuildingASkin, MakesOneBufferAndAsksAHiddenWindowForNoRepaint) {
    struct Teardown {
        ~Teardown() { UninitSkinor(); }
    } teardown;
    P();
    TestWindow win(200, 150, false);
    ts::ImportHook dib("gdi32.dll", "CreateDIBSection", reinterpret_cast<const void*>(&CountingDib));
    ts::ImportHook redraw("user32.dll", "RedrawWindow",
                          reinterpret_cast<const void*>(&CountingRedrawWindow));
    ASSERT_TRUE(dib && redraw);
    realDib = dib.Original<decltype(realDib)>();
    realRedrawWindow = redraw.Original<decltype(realRedrawWindow)>();
    dibsMade = redrawsAsked = 0;
    ASSERT_EQ(AttachSkinor(win, 0, 0x00406080), 1);
    ASSERT_EQ(SetBGImage(win, P().back.c_str(), 0, 0, 200, 150, core::smStretch, 1, 1.0f, nullptr), 1);
    for (int k = 0; k < 8; ++k) {
        const int32_t i = Add(win, P().strip8, k * 20, k * 10, core::ikCheckBox);
        ASSERT_EQ(i, k);
        ASSERT_EQ(SetImgText(win, i, "Go", 0, 0, 40, 20, 1, 1, "Liberation Sans", 8, 0, Colors(), 0), 1);
        ASSERT_EQ(SetImgBounds(win, i, k * 20, k * 10, 0, 0, 0, 0, 1, core::smNatural, core::ikCheckBox), 1);
    }
    EXPECT_EQ(dibsMade, 1) << "one buffer for the whole skin";
    EXPECT_EQ(redrawsAsked, 0) << "the window is hidden";
    EXPECT_EQ(ts::BufferPixel(win, 5, 5), 0u) << "not composed yet";
    RECT none = ts::UpdateRect(win);
    EXPECT_TRUE(::IsRectEmpty(&none));
    ASSERT_EQ(ApplyChanges(win), 1);
    EXPECT_EQ(ts::BufferPixel(win, 2, 2), kFrame[0]);
    ASSERT_EQ(Add(win, P().soft, 150, 100, core::ikImage), 8);
    EXPECT_EQ(dibsMade, 2) << "a composed buffer is made anew";
    EXPECT_EQ(ts::BufferPixel(win, 2, 2), 0u) << "transparent until composed";
    ASSERT_EQ(ApplyChanges(win), 1);
    EXPECT_EQ(ts::BufferPixel(win, 2, 2), kFrame[0]);
    // Shown, it is asked to repaint what changes, as before.
    ::ShowWindow(win, SW_SHOWNOACTIVATE);
    ts::ValidateAll(win);
    redrawsAsked = 0;
    ASSERT_EQ(SetImgChecked(win, 0, 1), 1);
    EXPECT_EQ(redrawsAsked, 1);
    EXPECT_INVALIDATED(win, RECT{0, 0, 40, 20});
}

// ---------------------------------------------------------------------------
// The index of rectangles

// Whether `r`, within the area, meets `q`.
bool MeetsWithin(const RECT& r, const RECT& q, const RECT& area) {
    RECT a{}, b{};
    return ::IntersectRect(&a, &r, &area) && ::IntersectRect(&b, &a, &q);
}

// Every filed rectangle that meets a query within the area is among the
// numbers it gives, in rising order and once each; what is filed again or
// taken out is found where it is now, and nothing is found outside the area.
TEST(RectIndex, AQueryGivesEveryRectangleThatMeetsIt) {
    constexpr int32_t kW = 1000, kH = 700;
    const RECT area{0, 0, kW, kH};
    render::RectIndex index;
    index.Reset(kW, kH);
    std::mt19937 rnd(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    auto shape = [&]() -> RECT {
        const int x = pick(-300, kW), y = pick(-300, kH);
        switch (pick(0, 6)) {
        case 0:  // within a cell or two
            return RECT{x, y, x + pick(1, 20), y + pick(1, 20)};
        case 1:  // across a few cells
            return RECT{x, y, x + pick(50, 200), y + pick(30, 120)};
        case 2:  // wider than the cells it may be filed under
            return RECT{x, y, x + pick(300, 1500), y + pick(300, 1000)};
        case 3:  // empty or inverted
            return RECT{x, y, x - pick(0, 20), y + pick(0, 20)};
        case 4:
            return RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
        case 5:  // beyond the area
            return RECT{kW + x % 50 + 60, y, kW + 200, y + 40};
        default:
            return RECT{};
        }
    };
    std::vector<RECT> filed(300);
    for (uint32_t i = 0; i < filed.size(); ++i) index.Place(i, filed[i] = shape());
    for (int round = 0; round < 400; ++round) {
        for (int k = pick(0, 6); k > 0; --k) {
            const uint32_t i = uint32_t(pick(0, int(filed.size()) - 1));
            if (pick(0, 3) == 0) {
                index.Remove(i);
                filed[i] = RECT{};
            } else {
                index.Place(i, filed[i] = shape());
            }
        }
        const int x = pick(-40, kW), y = pick(-40, kH);
        const RECT q{x, y, x + pick(1, 160), y + pick(1, 110)};
        std::vector<uint32_t> found;
        ASSERT_TRUE(index.Query(q, size_t(1) << 20, found)) << "round " << round;
        ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
        ASSERT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "each number once";
        for (uint32_t i = 0; i < filed.size(); ++i) {
            if (MeetsWithin(filed[i], q, area)) {
                ASSERT_TRUE(std::binary_search(found.begin(), found.end(), i))
                    << "round " << round << ": rectangle " << i << " meets the query";
            }
        }
        for (uint32_t i : found) {
            RECT in{};
            ASSERT_TRUE(::IntersectRect(&in, &filed[i], &area)) << i << " is not filed within the area";
        }
    }
    // A query that would cost more than visiting every number says so.
    std::vector<uint32_t> found;
    EXPECT_FALSE(index.Query(RECT{0, 0, kW, kH}, 10, found));
    // Outside the area, nothing.
    ASSERT_TRUE(index.Query(RECT{kW, 0, kW + 500, kH}, 10, found));
    EXPECT_TRUE(found.empty());
}

// In a window of many cells, with layers of every size in many places (within
// one cell, across several, wider than what is filed under cells, partly and
// wholly outside), after random moves, resizes, visibility and state changes
// and new layers: the buffer composed through the index of rectangles equals
// a whole composition, which visits every layer, and every hit test gives
// what trying every layer from the top gives.
TEST(IndexOfLayers, CompositionAndHitTestingFindEveryLayerUnderARectangle) {
    struct Teardown {
        ~Teardown() { UninitSkinor(); }
    } teardown;
    P();
    constexpr int kW = 640, kH = 480;
    TestWindow win(kW, kH);
    ASSERT_EQ(AttachSkinor(win, 0, 0x00406080), 1);
    ASSERT_EQ(SetBGImage(win, P().back.c_str(), 0, 0, kW, kH, core::smStretch, 1, 1.0f, nullptr), 1);
    const std::string* files[] = {&P().strip8, &P().soft, &P().glass, &P().binary};
    const uint8_t kinds[] = {core::ikCheckBox, core::ikImage, core::ikButton, core::ikImage};
    const int sides[] = {6, 24, 70, 150, 400, 700};
    std::mt19937 rnd(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    auto add = [&] {
        const int k = pick(0, 3), w = sides[pick(0, 5)], h = sides[pick(0, 4)];
        return AddImgToLayers(win, files[k]->c_str(), pick(-w, kW), pick(-h, kH), w, h, 0, 0,
                              pick(-3, 3), core::smStretch, kinds[k], uint8_t(pick(0, 5) != 0), 1,
                              1.0f, nullptr);
    };
    for (int i = 0; i < 60; ++i) ASSERT_EQ(add(), i);
    ASSERT_EQ(ApplyChanges(win), 1);
    core::TSkinor& ui = ts::UI(win);
    auto topmost = [&](POINT p) {
        for (size_t i = ui.Layers.size(); i-- > 0;) {
            const core::TGPImgRec& l = ui.Layers[i];
            const RECT r = input::HitRectangle({l.SizeMode, l.Kind, l.HitMargin, l.Left, l.Top,
                                                l.Width, l.Height, l.SourceImage->Width(),
                                                l.SourceImage->Height()});
            if (!l.Visible || !::PtInRect(&r, p)) continue;
            uint32_t argb = 0;
            if (core::TakesPointer(l.Kind) ||
                (render::FramePixel(ui, int32_t(i), p.x - r.left, p.y - r.top, &argb) && argb >> 24))
                return int32_t(i);
        }
        return -1;
    };
    for (int batch = 0; batch < 60; ++batch) {
        std::string done;
        for (int k = pick(1, 4); k > 0; --k) {
            const int32_t i = pick(0, int(ui.Layers.size()) - 1);
            const core::TGPImgRec& l = ui.Layers[size_t(i)];
            switch (pick(0, 7)) {
            case 0:
            case 1:
                SetImgPosition(win, i, pick(-l.Width, kW), pick(-l.Height, kH));
                done += " move";
                break;
            case 2:
                SetImgPosition(win, i, l.Left + pick(-40, 40), l.Top + pick(-40, 40));
                done += " nudge";
                break;
            case 3:
                SetImgBounds(win, i, l.Left, l.Top, sides[pick(0, 5)], sides[pick(0, 5)], 0, 0,
                             pick(-3, 3), core::smStretch, l.Kind);
                done += " bounds";
                break;
            case 4:
                SetImgVisible(win, i, uint8_t(pick(0, 1)));
                done += " visible";
                break;
            case 5:
                SetImgChecked(win, i, uint8_t(pick(0, 1)));
                done += " checked";
                break;
            case 6:
                ts::SendPointer(win, WM_MOUSEMOVE, pick(0, kW - 1), pick(0, kH - 1));
                done += " pointer";
                break;
            default:
                if (ui.Layers.size() < 90) {
                    const int32_t made = add();
                    ASSERT_EQ(made, int32_t(ui.Layers.size()) - 1);
                    done += " add";
                }
                break;
            }
        }
        const std::string what = "batch " + std::to_string(batch) + ":" + done;
        ASSERT_EQ(ApplyChanges(win), 1);
        const std::vector<uint32_t> changed = Pixels(ui);
        ASSERT_TRUE(render::Compose(ui, true));
        ASSERT_EQ(Differences(changed, Pixels(ui), kW, what), 0) << what;
        int wrong = 0;
        for (int k = 0; k < 150; ++k) {
            const POINT p{pick(-10, kW + 10), pick(-10, kH + 10)};
            const int32_t expected = topmost(p);
            if (input::HitTest(ui, p) != expected && wrong++ < 3)
                ADD_FAILURE() << what << ": at " << p.x << "," << p.y << " expected " << expected;
        }
        ASSERT_EQ(wrong, 0) << what;
    }
}

// ---------------------------------------------------------------------------
// Hit rectangles

// After every change of geometry, through the setters or an edit of the
// fields, the hit test answers from the hit rectangle of the new
// geometry.
TEST_F(Incremental, HitRectanglesFollowEveryGeometryChange) {
    int32_t i = Add(*w, P().strip8, 10, 10, core::ikButton);  // 40 x 40 (four frames of the strip)
    ASSERT_EQ(ApplyChanges(*w), 1);
    auto expected = [&](POINT p) {
        const core::TGPImgRec& l = UI().Layers[size_t(i)];
        RECT r = input::HitRectangle({l.SizeMode, l.Kind, l.HitMargin, l.Left, l.Top, l.Width,
                                      l.Height, l.SourceImage->Width(), l.SourceImage->Height()});
        return l.Visible && ::PtInRect(&r, p) ? i : -1;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"as made", [] {}},
        {"SetImgPosition", [&] { SetImgPosition(*w, i, 50, 30); }},
        {"SetImgBounds, margin", [&] { SetImgBounds(*w, i, 50, 30, 0, 0, 0, 0, 6, core::smNatural, core::ikButton); }},
        {"SetImgBounds, stretched", [&] { SetImgBounds(*w, i, 5, 5, 80, 30, 0, 0, 4, core::smStretch, core::ikButton); }},
        {"SetImgBounds, crop", [&] { SetImgBounds(*w, i, 5, 5, 30, 12, 0, 0, 2, core::smCrop, core::ikArea); }},
        {"SetImgBounds, kind with eight frames", [&] { SetImgBounds(*w, i, 5, 5, 0, 0, 0, 0, 0, core::smNatural, core::ikCheckBox); }},
        {"SetImgVisible false", [&] { SetImgVisible(*w, i, 0); }},
        {"SetImgVisible true", [&] { SetImgVisible(*w, i, 1); }},
        {"fields written through an edit", [&] {
             core::Edit l(UI(), i, core::kPlace | core::kBounds);
             l->Left = 70;
             l->HitMargin = 1;
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        int wrong = 0;
        for (int y = -2; y < 92; y += 3)
            for (int x = -2; x < 122; x += 3)
                if (input::HitTest(UI(), POINT{x, y}) != expected(POINT{x, y}) && wrong++ < 3)
                    ADD_FAILURE() << "at " << x << "," << y;
        EXPECT_EQ(wrong, 0);
    }
}

// ---------------------------------------------------------------------------
// Decoded pictures

void SetWriteTime(const std::string& path, const FILETIME& t) {
    HANDLE f = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    ::SetFileTime(f, nullptr, nullptr, &t);
    ::CloseHandle(f);
}

FILETIME WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a);
    return a.ftLastWriteTime;
}

TEST_F(Incremental, ElementsShareTheDecodeOfAnUnchangedFile) {
    const std::string path = ts::WritePng("inc-shared.png", 20, 10, [](int, int) { return 0xFFE00000u; });
    const FILETIME first = WriteTime(path);
    ASSERT_EQ(Add(*w, path, 0, 0, core::ikImage), 0);
    ASSERT_EQ(Add(*w, path, 30, 0, core::ikImage), 1);
    ASSERT_EQ(SetBGImage(*w, path.c_str(), 0, 40, 0, 0, core::smNatural, 1, 1.0f, nullptr), 1);
    core::TSkinor& ui = UI();
    EXPECT_EQ(ui.Layers[0].SourceImage->get(), ui.Layers[1].SourceImage->get()) << "one decode";
    EXPECT_EQ(ui.Background.SourceImage->get(), ui.Layers[0].SourceImage->get());
    EXPECT_EQ(ui.Layers[0].SourceImage->Holders(), 3);

    // Replaced on disk with another picture of the same size, written later.
    ts::WritePng("inc-shared.png", 20, 10, [](int, int) { return 0xFF0000E0u; });
    ULARGE_INTEGER t{};
    t.LowPart = first.dwLowDateTime;
    t.HighPart = first.dwHighDateTime;
    t.QuadPart += 10'000'000;  // one second
    const FILETIME later{t.LowPart, t.HighPart};
    SetWriteTime(path, later);
    ASSERT_EQ(Add(*w, path, 60, 0, core::ikImage), 2);
    EXPECT_NE(ui.Layers[2].SourceImage->get(), ui.Layers[0].SourceImage->get()) << "read again";
    EXPECT_EQ(ts::FramePixel(*w, 2, 5, 5), 0xFF0000E0u);
    EXPECT_EQ(ts::FramePixel(*w, 0, 5, 5), 0xFFE00000u) << "the layers made before keep theirs";
    ASSERT_EQ(Add(*w, path, 90, 0, core::ikImage), 3);
    EXPECT_EQ(ui.Layers[3].SourceImage->get(), ui.Layers[2].SourceImage->get());

    // Replaced with a picture of another size, its write time set back.
    ts::WritePng("inc-shared.png", 16, 8, [](int, int) { return 0xFF00C000u; });
    SetWriteTime(path, later);
    ASSERT_EQ(Add(*w, path, 0, 20, core::ikImage), 4);
    EXPECT_NE(ui.Layers[4].SourceImage->get(), ui.Layers[3].SourceImage->get());
    EXPECT_EQ(ui.Layers[4].Width, 16);
    EXPECT_EQ(ts::FramePixel(*w, 4, 5, 5), 0xFF00C000u);

    // A file that is gone is no picture, even where its decode is still held.
    ASSERT_TRUE(::DeleteFileA(path.c_str()));
    ASSERT_EQ(Add(*w, path, 0, 60, core::ikImage), 5);
    EXPECT_FALSE(*ui.Layers[5].SourceImage) << "an empty picture";
    EXPECT_EQ(ui.Layers[5].Width, 0);
}

// ---------------------------------------------------------------------------
// Pieces shown at their own size

// GDI+'s own 1:1 draw of a piece, as rendering drew every frame before.
platform::Bitmap DrawnFrame(const core::TGPImgRec& e) {
    platform::Bitmap b = platform::CreateBlankBitmap(e.Width, e.Height);
    platform::Graphics g = platform::GraphicsOnBitmap(b);
    platform::SetInterpolationMode(g, platform::kInterpolationHighQualityBicubic);
    const platform::Picture& pic = *e.SourceImage;
    render::SourceRect s = render::FrameSource(e.SizeMode, e.Kind, e.SrcLeft, e.SrcTop, e.Width,
                                               e.Height, render::FrameIndex(e.State, e.Checked),
                                               pic.Width(), pic.Height());
    platform::ImageAttributes a = layers::MakeAlphaAttributes(e.Alpha);
    platform::DrawImageRectRect(g, pic, {0, 0, float(e.Width), float(e.Height)},
                                {float(s.X), float(s.Y), float(s.Width), float(s.Height)}, a);
    return b;
}

TEST_F(Incremental, PiecesAtTheirOwnSizeHoldWhatGdiplusDrawsOfThem) {
    struct Case {
        const char* name;
        const std::string* file;
        uint8_t mode, kind;
        int32_t width, height, srcLeft, srcTop;
        uint8_t state;
    };
    const Case cases[] = {
        {"natural picture, transparent pixels coloured", &P().binary, core::smNatural, core::ikImage, 0, 0, 0, 0, 0},
        {"natural strip frame", &P().strip8, core::smNatural, core::ikCheckBox, 0, 0, 0, 0, 2},
        {"crop inside", &P().binary, core::smCrop, core::ikImage, 12, 8, 5, 3, 0},
        {"crop past the right and bottom edges", &P().binary, core::smCrop, core::ikImage, 20, 15, 20, 12, 0},
        {"crop from before the picture", &P().back, core::smCrop, core::ikArea, 30, 30, -10, -20, 0},
        {"crop of the hover piece", &P().strip8, core::smCrop, core::ikButton, 40, 20, 0, 0, 1},
        {"soft picture (drawn, not copied)", &P().soft, core::smNatural, core::ikImage, 0, 0, 0, 0, 0},
        {"translucent picture (drawn, not copied)", &P().glass, core::smNatural, core::ikImage, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t i = AddImgToLayers(*w, c.file->c_str(), 0, 0, c.width, c.height, c.srcLeft,
                                   c.srcTop, 0, c.mode, c.kind, 1, 1, 1.0f, nullptr);
        ASSERT_GE(i, 0);
        const core::TGPImgRec& e = UI().Layers[size_t(i)];
        if (c.state) {
            core::Edit(UI(), i, core::kState)->State = c.state;
            render::RenderLayer(UI(), i);
        }
        platform::Bitmap drawn = DrawnFrame(e);
        int wrong = 0;
        for (int y = 0; y < e.Height; ++y)
            for (int x = 0; x < e.Width; ++x) {
                uint32_t a = ts::FramePixel(*w, i, x, y), b = 0;
                platform::ReadPixel(drawn, x, y, &b);
                if (a != b && wrong++ < 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << a << " drawn " << b;
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
