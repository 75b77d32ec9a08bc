// Captions: what SetImgText stores (fonts, brushes, rectangle, format) and how
// RenderLayer draws GDI and GDI+ captions into an element's frame.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "api/exports.h"
#include "core/registry.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"
#include "render/frame.h"
#include "render/text_draw.h"
#include "support/debug_output.h"
#include "support/harness.h"

namespace gdi = Gdiplus::DllExports;

namespace {

using ts::TestWindow;

// Installed by the test command: fonts-liberation2. The other name is no family.
constexpr const char* kFace = "Liberation Sans";
constexpr const char* kMissingFace = "Skinor No Such Family";
constexpr uint32_t kBackColor = 0xFF808080;

using Colors = std::array<core::TCaptionColor, 8>;

core::TCaptionColor Entry(int32_t color, uint8_t alpha) {
    // The fill bytes are never read; garbage there must not matter.
    return core::TCaptionColor{color, alpha, {0xA5, 0x5A, 0xFF}};
}

Colors Same(int32_t color, uint8_t alpha = 255) {
    Colors c;
    c.fill(Entry(color, alpha));
    return c;
}

// Eight opaque colours, one per frame index, as COLORREF.
constexpr std::array<int32_t, 8> kStateColors = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF,
                                                 0x00FF00FF, 0x00FFFF00, 0x00FFFFFF, 0x00000080};

uint32_t Opaque(COLORREF c) { return core::ColorRefToArgb(c, 255); }

struct Caption {
    const char* text = "Caption";
    int left = 0, top = 0, width = 120, height = 40;
    int hAlign = 1, vAlign = 1;
    const char* face = kFace;
    float size = 12.0f;
    int style = 0;
    bool gdi = false;
};

uint8_t Set(HWND w, int index, const Caption& c, const core::TCaptionColor* colors) {
    return SetImgText(w, index, c.text, c.left, c.top, c.width, c.height, c.hAlign, c.vAlign,
                      c.face, c.size, c.style, colors, c.gdi ? 1 : 0);
}

// What a caption changed in a frame, against the frame it would have without one.
struct Ink {
    int count = 0;     // pixels that differ from the untouched frame
    int full = 0;      // of them, pixels exactly `full` (fully covered)
    int foreign = 0;   // of them, pixels whose colour is not full's colour
    uint32_t maxAlpha = 0;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
    int Width() const { return count ? right - left + 1 : 0; }
    int Height() const { return count ? bottom - top + 1 : 0; }
};

Ink Scan(HWND w, int index, uint32_t full,
         const std::function<uint32_t(int, int)>& untouched = [](int, int) { return 0u; }) {
    const core::TGPImgRec& e = *core::Element(ts::UI(w), index);
    Ink ink;
    for (int y = 0; y < e.Height; ++y)
        for (int x = 0; x < e.Width; ++x) {
            uint32_t p = ts::FramePixel(w, index, x, y);
            if (p == untouched(x, y)) continue;
            ++ink.count;
            ink.full += p == full;
            ink.foreign += (p & 0xFFFFFF) != (full & 0xFFFFFF);
            ink.maxAlpha = std::max(ink.maxAlpha, p >> 24);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

int ScreenDpi() {
    HDC dc = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
    return dpi;
}

LOGFONTA LogFont(HFONT f) {
    LOGFONTA lf{};
    EXPECT_EQ(::GetObjectA(f, sizeof lf, &lf), int(sizeof lf));
    return lf;
}

// Caption resources of one record: Font, GdiFont, 8 brushes and TextFormat.
constexpr int kCaptionObjects = 11;

class Captions : public ts::AttachedWindowTest {
protected:
    Captions() : AttachedWindowTest(300, 200, kBackColor & 0xFFFFFF) {}
    // A layer without a picture: its frame is transparent, so every pixel
    // that is not 0 belongs to the caption.
    int Blank(int width = 120, int height = 40, uint8_t kind = core::ikImage) {
        return AddImgToLayers(*w, "", 0, 0, width, height, 0, 0, 0, core::smNatural, kind, 1, 1,
                              1.0f, nullptr);
    }
    const core::TGPImgRec& Rec(int index) { return *core::Element(ts::UI(*w), index); }
};

TEST_F(Captions, FontsFollowSizeAndStyle) {
    if (ScreenDpi() != 96) GTEST_SKIP() << "the heights below are for a 96-dpi screen, not " << ScreenDpi();
    struct Case {
        float size;
        int style;
        LONG height;  // 96 dpi, size rounded half to even
        LONG weight;
        BYTE italic, underline, strikeOut;
    };
    const Case cases[] = {
        {10.5f, 0, -13, 400, 0, 0, 0},  // 10 (half to even), not 11
        {11.5f, 0, -16, 400, 0, 0, 0},  // 12, not 11
        {12.0f, 5, -16, 700, 0, 1, 0},  // bold and underline
        {9.25f, 2, -12, 400, 1, 0, 0},
        {20.0f, 8, -27, 400, 0, 0, 1},  // MulDiv rounds 26.67 to 27
        {8.0f, 15, -11, 700, 1, 1, 1},
    };
    int i = Blank();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", style " << c.style);
        Colors colors = Same(0);
        ASSERT_EQ(Set(*w, i, {.size = c.size, .style = c.style}, colors.data()), 1);
        const core::TGPImgRec& e = Rec(i);
        LOGFONTA lf = LogFont(e.GdiFont.get());
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfEscapement, 0);
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, c.italic);
        EXPECT_EQ(lf.lfUnderline, c.underline);
        EXPECT_EQ(lf.lfStrikeOut, c.strikeOut);
        EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(lf.lfOutPrecision, 0);
        EXPECT_EQ(lf.lfClipPrecision, 0);
        EXPECT_EQ(lf.lfQuality, 0);
        EXPECT_EQ(lf.lfPitchAndFamily, 0);
        EXPECT_STREQ(lf.lfFaceName, kFace);

        // The GDI+ font keeps the size unrounded, in points, with the style bits as given.
        ASSERT_TRUE(e.Font);
        Gdiplus::REAL size = 0;
        INT style = -1;
        Gdiplus::Unit unit = Gdiplus::UnitWorld;
        gdi::GdipGetFontSize(e.Font.get(), &size);
        gdi::GdipGetFontStyle(e.Font.get(), &style);
        gdi::GdipGetFontUnit(e.Font.get(), &unit);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(unit, Gdiplus::UnitPoint);
        Gdiplus::GpFontFamily* family = nullptr;
        WCHAR name[LF_FACESIZE] = {};
        gdi::GdipGetFamily(e.Font.get(), &family);
        gdi::GdipGetFamilyName(family, name, 0);
        gdi::GdipDeleteFontFamily(family);
        EXPECT_STREQ(name, L"Liberation Sans");
    }
}

TEST_F(Captions, BrushesTakeTheResolvedColourWithTheirOwnAlpha) {
    const Colors colors = {
        Entry(255, 255),                   // pure red, opaque
        Entry(255, 128),                   // the same red, half transparent
        Entry(int32_t(0x80000012), 255),   // system colour 18
        Entry(int32_t(0xFFFFFF12), 64),    // system colour 18 whatever the other bytes
        Entry(0x00332211, 7),
        Entry(0, 0),
        Entry(0x010000FF, 255),            // the top byte of a COLORREF plays no part
        Entry(0x00FF0000, 200),            // blue
    };
    const uint32_t sys18 = Opaque(::GetSysColor(18)) & 0xFFFFFF;
    const uint32_t expected[8] = {0xFFFF0000, 0x80FF0000, 0xFF000000 | sys18, 0x40000000 | sys18,
                                  0x07112233, 0x00000000, 0xFFFF0000, 0xC80000FF};
    int i = Blank();
    ASSERT_EQ(Set(*w, i, {}, colors.data()), 1);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(platform::BrushColor(Rec(i).TextBrushes[size_t(k)]), expected[k]) << "entry " << k;
}

TEST_F(Captions, CaptionIsDrawnInTheColourOfItsEntry) {
    const uint32_t sys18 = Opaque(::GetSysColor(18));
    struct Case {
        bool gdi;
        int32_t color;
        uint8_t alpha;
        uint32_t full;      // a fully covered pixel
        uint32_t maxAlpha;
    };
    const Case cases[] = {
        {false, 255, 255, 0xFFFF0000, 255},
        {false, 255, 128, 0x80FF0000, 128},
        {false, int32_t(0x80000012), 255, sys18, 255},
        // GDI text has no alpha: the colour's red, green and blue, opaque.
        {true, 255, 255, 0xFFFF0000, 255},
        {true, 255, 128, 0xFFFF0000, 255},
        {true, 255, 0, 0xFFFF0000, 255},
        {true, int32_t(0x80000012), 255, sys18, 255},
    };
    int i = Blank();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.gdi ? "GDI" : "GDI+") << " colour 0x" << std::hex
                                        << c.color << " alpha " << std::dec << int(c.alpha));
        Colors colors = Same(c.color, c.alpha);
        ASSERT_EQ(Set(*w, i, {.text = "HHHH", .size = 16, .style = 1, .gdi = c.gdi}, colors.data()), 1);
        Ink ink = Scan(*w, i, c.full);
        EXPECT_GT(ink.full, 20);
        EXPECT_EQ(ink.foreign, 0) << "pixels in another colour";
        EXPECT_NEAR(double(ink.maxAlpha), double(c.maxAlpha), 1.0);
    }
}

TEST_F(Captions, FrameIndexChoosesTheEntry) {
    Colors colors;
    for (size_t k = 0; k < 8; ++k) colors[k] = Entry(kStateColors[k], 255);
    int i = Blank(120, 40, core::ikCheckBox);
    struct Case {
        bool enabled, checked;
        int state;  // -1 keeps what SetImgEnabled gives
        int entry;
    };
    const Case cases[] = {
        {true, false, -1, 0}, {true, true, -1, 4},  {false, false, -1, 3}, {false, true, -1, 7},
        {true, false, 1, 1},  {true, false, 2, 2},  {true, true, 1, 5},    {true, true, 2, 6},
    };
    for (bool gdiText : {false, true}) {
        ASSERT_EQ(Set(*w, i, {.text = "HHHH", .size = 16, .style = 1, .gdi = gdiText}, colors.data()), 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (gdiText ? "GDI" : "GDI+") << ", entry " << c.entry);
            SetImgEnabled(*w, i, c.enabled);
            SetImgChecked(*w, i, c.checked);
            if (c.state >= 0) {
                // Hover and pressed come from the pointer; set them as the window procedure does.
                core::Edit(ts::UI(*w), i, core::kState)->State = uint8_t(c.state);
                render::RenderLayer(ts::UI(*w), i);
            }
            Ink ink = Scan(*w, i, Opaque(COLORREF(kStateColors[size_t(c.entry)])));
            EXPECT_GT(ink.full, 20);
            EXPECT_EQ(ink.foreign, 0);
        }
    }
}

TEST_F(Captions, BackgroundCarriesACaptionAndBadIndexesChangeNothing) {
    std::string pic = ts::WritePng("bg.png", 160, 60, [](int, int) { return 0xFF0000FFu; });
    ASSERT_EQ(SetBGImage(*w, pic.c_str(), 0, 0, 0, 0, core::smNatural, 1, 1.0f, nullptr), 1);
    auto blue = [](int, int) { return 0xFF0000FFu; };
    Colors white = Same(0x00FFFFFF);
    for (bool gdiText : {true, false}) {
        SCOPED_TRACE(gdiText ? "GDI" : "GDI+");
        ASSERT_EQ(Set(*w, -1, {.text = "BG", .width = 160, .height = 60, .size = 20, .gdi = gdiText},
                      white.data()),
                  1);
        EXPECT_EQ(Rec(-1).Text, L"BG");
        EXPECT_GT(Scan(*w, -1, 0xFFFFFFFF, blue).full, 20);
    }

    int i = Blank();
    ASSERT_EQ(Set(*w, i, {.text = "Kept"}, white.data()), 1);
    TestWindow other;  // made first: making a window pumps messages, which may compose
    const int live = platform::LiveObjects();
    EXPECT_EQ(Set(*w, -2, {.text = "No"}, white.data()), 0);
    EXPECT_EQ(Set(*w, 1, {.text = "No"}, white.data()), 0) << "past the last layer";
    EXPECT_EQ(Set(*w, INT_MIN, {.text = "No"}, white.data()), 0);
    EXPECT_EQ(Set(other, -1, {.text = "No"}, white.data()), 0) << "window not attached";
    EXPECT_EQ(platform::LiveObjects(), live);
    EXPECT_EQ(Rec(i).Text, L"Kept");
    EXPECT_EQ(Rec(-1).Text, L"BG");
}

TEST_F(Captions, EachCallReplacesTheWholeCaptionState) {
    int i = Blank();
    Colors red = Same(255), green = Same(0x0000FF00);
    const int live = platform::LiveObjects();
    ASSERT_EQ(Set(*w, i, {.text = "One", .size = 14, .gdi = true}, red.data()), 1);
    EXPECT_EQ(platform::LiveObjects() - live, kCaptionObjects);
    HFONT first = Rec(i).GdiFont.get();
    ASSERT_EQ(Set(*w, i, {.text = "Two", .hAlign = 2, .vAlign = 0, .size = 20, .style = 1},
                  green.data()),
              1);
    EXPECT_EQ(platform::LiveObjects() - live, kCaptionObjects) << "first call's objects released";
    const core::TGPImgRec& e = Rec(i);
    EXPECT_EQ(e.Text, L"Two");
    EXPECT_FALSE(e.GdiText);
    EXPECT_EQ(LogFont(e.GdiFont.get()).lfWeight, 700);
    EXPECT_EQ(platform::BrushColor(e.TextBrushes[0]), 0xFF00FF00u);
    if (e.GdiFont.get() != first) {
        EXPECT_EQ(::GetObjectType(first), 0u) << "old GDI font deleted";
    }
    Gdiplus::StringAlignment align{}, lineAlign{};
    gdi::GdipGetStringFormatAlign(e.TextFormat.get(), &align);
    gdi::GdipGetStringFormatLineAlign(e.TextFormat.get(), &lineAlign);
    EXPECT_EQ(align, Gdiplus::StringAlignmentFar);
    EXPECT_EQ(lineAlign, Gdiplus::StringAlignmentNear);
    EXPECT_FLOAT_EQ(e.TextRect.Width, 120.0f);
    EXPECT_GT(Scan(*w, i, 0xFF00FF00).full, 10);

    // An empty text removes the caption from the picture; resources are still made.
    ASSERT_EQ(Set(*w, i, {.text = ""}, green.data()), 1);
    EXPECT_EQ(Scan(*w, i, 0).count, 0);
    EXPECT_EQ(platform::LiveObjects() - live, kCaptionObjects);
}

// A family that is not installed: GDI substitutes a face, and GDI+ draws in
// the system's generic sans-serif family instead of drawing nothing.
TEST_F(Captions, UnknownFamilyFallsBackToSansSerif) {
    int i = Blank(), reference = Blank();
    Colors white = Same(0x00FFFFFF);
    const int live = platform::LiveObjects();
    ASSERT_EQ(Set(*w, i, {.text = "Missing", .face = kMissingFace, .size = 14}, white.data()), 1);
    ASSERT_TRUE(Rec(i).Font);
    EXPECT_EQ(platform::LiveObjects() - live, kCaptionObjects);
    ASSERT_TRUE(Rec(i).GdiFont);
    EXPECT_STREQ(LogFont(Rec(i).GdiFont.get()).lfFaceName, kMissingFace);
    std::string sans;
    {
        platform::FontFamily generic = platform::GenericSansSerifFamily();
        ASSERT_TRUE(generic) << "no sans-serif family installed";
        for (wchar_t c : platform::FamilyName(generic)) sans += char(c);
    }
    ASSERT_EQ(Set(*w, reference, {.text = "Missing", .face = sans.c_str(), .size = 14}, white.data()), 1);
    EXPECT_GT(Scan(*w, i, 0xFFFFFFFF).full, 20) << "the GDI+ caption is drawn";
    bool same = true;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            same = same && ts::FramePixel(*w, i, x, y) == ts::FramePixel(*w, reference, x, y);
    EXPECT_TRUE(same) << "drawn in " << sans;

    ASSERT_EQ(Set(*w, i, {.text = "Missing", .face = kMissingFace, .size = 14, .gdi = true},
                  white.data()),
              1);
    EXPECT_GT(Scan(*w, i, 0xFFFFFFFF).full, 20) << "GDI substitutes a face";
}

// GDI writes no alpha. The caption must come out opaque where it covers the
// frame, and leave every other pixel as the picture made it, whatever its
// alpha. 0x0C0B0D is the colour Wine's GdipGetDC keys on: text of that colour
// drawn through it would vanish.
TEST_F(Captions, GdiCaptionIsOpaqueAndLeavesTheRestOfTheFrameAlone) {
    // Left half transparent, right half half-transparent blue.
    auto picture = [](int x, int) { return x < 60 ? 0x00000000u : 0x800000FFu; };
    std::string pic = ts::WritePng("halves.png", 120, 40, picture);
    int i = AddImgToLayers(*w, pic.c_str(), 0, 0, 0, 0, 0, 0, 0, core::smNatural, core::ikImage, 1,
                           1, 1.0f, nullptr);
    ASSERT_EQ(i, 0);
    const Caption text{.text = "MMMMMMMMMM", .size = 14, .style = 1, .gdi = true};
    Colors white = Same(0x00FFFFFF);
    ASSERT_EQ(Set(*w, i, text, white.data()), 1);
    std::vector<uint32_t> covered(120 * 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) covered[size_t(y * 120 + x)] = ts::FramePixel(*w, i, x, y);
    Ink whiteInk = Scan(*w, i, 0xFFFFFFFF, picture);
    ASSERT_LT(whiteInk.left, 50);
    ASSERT_GT(whiteInk.right, 70);

    for (COLORREF c : {COLORREF(0x000D0B0C), COLORREF(0x00000000), COLORREF(0x00123456)}) {
        SCOPED_TRACE(testing::Message() << "COLORREF 0x" << std::hex << c);
        Colors colors = Same(int32_t(c), 0);
        ASSERT_EQ(Set(*w, i, text, colors.data()), 1);
        int fullLeft = 0, fullRight = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) {
                uint32_t p = ts::FramePixel(*w, i, x, y), white = covered[size_t(y * 120 + x)];
                if (white == picture(x, y))
                    ASSERT_EQ(p, picture(x, y)) << "untouched pixel " << x << "," << y;
                else if (white == 0xFFFFFFFF) {
                    ASSERT_EQ(p, Opaque(c)) << "covered pixel " << x << "," << y;
                    (x < 60 ? fullLeft : fullRight)++;
                } else
                    ASSERT_NE(p, picture(x, y)) << "partly covered pixel " << x << "," << y;
            }
        EXPECT_GT(fullLeft, 20);
        EXPECT_GT(fullRight, 20);
        // Composed, the caption shows over the fill colour instead of a hole.
        ASSERT_EQ(ApplyChanges(*w), 1);
        int shown = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                uint32_t white = covered[size_t(y * 120 + x)];
                if (white == 0xFFFFFFFF) shown += ts::BufferPixel(*w, x, y) == Opaque(c);
                if (white == 0) {
                    ASSERT_EQ(ts::BufferPixel(*w, x, y), kBackColor);
                }
            }
        EXPECT_EQ(shown, fullLeft);
    }
}

TEST_F(Captions, CaptionStaysVisibleOnALayerOfAlphaZero) {
    auto blue = [](int, int) { return 0xFF0000FFu; };
    std::string pic = ts::WritePng("blue.png", 120, 40, blue);
    int i = AddImgToLayers(*w, pic.c_str(), 10, 10, 0, 0, 0, 0, 0, core::smNatural, core::ikImage,
                           1, 1, 0.0f, nullptr);
    Colors white = Same(0x00FFFFFF);
    for (bool gdiText : {false, true}) {
        SCOPED_TRACE(gdiText ? "GDI" : "GDI+");
        ASSERT_EQ(Set(*w, i, {.text = "HHHH", .size = 16, .style = 1, .gdi = gdiText}, white.data()), 1);
        EXPECT_EQ(ts::FramePixel(*w, i, 1, 1), 0u) << "the picture is faded out";
        Ink ink = Scan(*w, i, 0xFFFFFFFF);
        EXPECT_GT(ink.full, 20);
        EXPECT_EQ(ink.maxAlpha, 255u) << "the alpha attributes do not apply to the caption";
        ASSERT_EQ(ApplyChanges(*w), 1);
        EXPECT_EQ(ts::BufferPixel(*w, 11, 11), kBackColor);
        int shown = 0;
        for (int y = ink.top; y <= ink.bottom; ++y)
            for (int x = ink.left; x <= ink.right; ++x)
                shown += ts::FramePixel(*w, i, x, y) == 0xFFFFFFFF &&
                         ts::BufferPixel(*w, 10 + x, 10 + y) == 0xFFFFFFFF;
        EXPECT_EQ(shown, ink.full);
    }
}

TEST_F(Captions, GdiCaptionIsOneCentredLineClippedToItsRectangle) {
    int i = Blank(200, 80);
    Colors white = Same(0x00FFFFFF);
    auto ink = [&](const Caption& c) {
        EXPECT_EQ(Set(*w, i, c, white.data()), 1);
        return Scan(*w, i, 0xFFFFFFFF);
    };
    const Caption box{.text = "Ab", .left = 40, .top = 10, .width = 100, .height = 50, .size = 14};

    // One line: a line break starts no new one. GDI+ breaks the same text.
    Ink oneLine = ink({.text = "AbCd", .width = 200, .height = 80, .size = 14, .gdi = true});
    Ink broken = ink({.text = "Ab\nCd", .width = 200, .height = 80, .size = 14, .gdi = true});
    Ink gdiplus = ink({.text = "Ab\nCd", .width = 200, .height = 80, .size = 14});
    EXPECT_NEAR(broken.Height(), oneLine.Height(), 2);
    EXPECT_GT(gdiplus.Height(), oneLine.Height() * 3 / 2);

    // Centred both ways whatever the alignments say; GDI+ follows them.
    struct Align {
        int h, v;
        int gdiplusLeft, gdiplusTop;  // -1 near, 0 centre, 1 far
    };
    for (Align a : {Align{0, 0, -1, -1}, Align{1, 1, 0, 0}, Align{2, 2, 1, 1}, Align{0, 2, -1, 1}}) {
        SCOPED_TRACE(testing::Message() << "alignment " << a.h << ", " << a.v);
        Caption c = box;
        c.hAlign = a.h;
        c.vAlign = a.v;
        c.gdi = true;
        Ink g = ink(c);
        ASSERT_GT(g.count, 0);
        EXPECT_NEAR((g.left + g.right + 1) / 2.0, 40 + 50, 2.0);
        EXPECT_NEAR((g.top + g.bottom + 1) / 2.0, 10 + 25, 4.0);
        c.gdi = false;
        Ink p = ink(c);
        ASSERT_GT(p.count, 0);
        double cx = (p.left + p.right + 1) / 2.0, cy = (p.top + p.bottom + 1) / 2.0;
        EXPECT_NEAR(cx, 90 + a.gdiplusLeft * (50 - p.Width() / 2.0), 5.0);
        EXPECT_NEAR(cy, 35 + a.gdiplusTop * (25 - p.Height() / 2.0), 6.0);
    }

    // Clipped to R: an underline under a long text runs exactly from R's left
    // to its right edge. R is TextRect rounded half to even.
    struct Clip {
        float x, width;
        int first, last;
    };
    for (Clip c : {Clip{20.0f, 30.0f, 20, 49}, Clip{2.5f, 20.5f, 2, 21}, Clip{3.5f, 21.5f, 4, 25}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", width " << c.width);
        ASSERT_EQ(Set(*w, i, {.text = "WWWWWWWWWWWWWWWWWWWW", .size = 10, .style = 4, .gdi = true},
                      white.data()),
                  1);
        core::Edit(ts::UI(*w), i, core::kLook)->TextRect = {c.x, 20.0f, c.width, 30.0f};
        render::RenderLayer(ts::UI(*w), i);
        Ink clipped = Scan(*w, i, 0xFFFFFFFF);
        EXPECT_EQ(clipped.left, c.first);
        EXPECT_EQ(clipped.right, c.last);
        EXPECT_GE(clipped.top, 20);
        EXPECT_LE(clipped.bottom, 49);
    }

    // An empty or inverted rectangle draws nothing.
    for (int size : {0, -20}) {
        EXPECT_EQ(ink({.text = "Ab", .left = 50, .top = 20, .width = size, .height = 30, .gdi = true})
                      .count,
                  0);
        EXPECT_EQ(ink({.text = "Ab", .left = 50, .top = 20, .width = 40, .height = size, .gdi = true})
                      .count,
                  0);
    }
}

TEST_F(Captions, NilArguments) {
    int i = Blank();
    Colors white = Same(0x00FFFFFF);
    const int live = platform::LiveObjects();

    // Nil text is an empty caption: nothing drawn, the resources still made.
    ASSERT_EQ(Set(*w, i, {.text = nullptr, .gdi = true}, white.data()), 1);
    EXPECT_EQ(Rec(i).Text, L"");
    EXPECT_EQ(Scan(*w, i, 0).count, 0);
    EXPECT_EQ(platform::LiveObjects() - live, kCaptionObjects);

    // Nil face is an empty name: GDI maps it to a default face and still draws.
    ASSERT_EQ(Set(*w, i, {.text = "Face", .face = nullptr, .size = 14, .gdi = true}, white.data()), 1);
    EXPECT_STREQ(LogFont(Rec(i).GdiFont.get()).lfFaceName, "");
    EXPECT_GT(Scan(*w, i, 0xFFFFFFFF).full, 10);
    ASSERT_EQ(Set(*w, i, {.text = "Face", .face = nullptr}, white.data()), 1);

    // Without a colour block the call is refused and changes nothing, not
    // even the rendered frame.
    ASSERT_EQ(Set(*w, i, {.text = "Kept", .gdi = true}, white.data()), 1);
    const int kept = platform::LiveObjects();
    const core::TGPImgRec& e = Rec(i);
    auto frame = ts::Frames(*w, i)->FrameBitmap.get();
    auto font = e.Font.get();
    auto brush = e.TextBrushes[3].get();
    EXPECT_EQ(Set(*w, i, {.text = "Nil colours", .face = kMissingFace, .gdi = false}, nullptr), 0);
    EXPECT_EQ(e.Text, L"Kept");
    EXPECT_TRUE(e.GdiText);
    EXPECT_EQ(ts::Frames(*w, i)->FrameBitmap.get(), frame);
    EXPECT_EQ(e.Font.get(), font);
    EXPECT_EQ(e.TextBrushes[3].get(), brush);
    EXPECT_EQ(platform::LiveObjects(), kept);
}

// A Delphi host runs with invalid-operation, zero-divide and overflow unmasked.
TEST_F(Captions, AbsurdSizesAndRectanglesUnderTheHostsFloatingPointEnvironment) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Wine's GDI+ lays out and rasterises a caption of thousands of points for
    // seconds, even outside the frame; 400 points is large enough here.
    const float sizes[] = {nan, 0.0f, -12.0f, 1e-30f, 400.0f, 1e30f, inf, -inf,
                           std::numeric_limits<float>::max(), -1610612736.0f};
    struct Rect {
        int left, top, width, height;
    };
    const Rect rects[] = {{0, 0, 120, 40},       {0, 0, 0, 0},         {5, 5, -10, -10},
                          {-50, -50, 500, 500},  {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                          {INT_MAX, 0, INT_MAX, 40}, {0, 0, INT_MAX, INT_MAX},
                          {0, INT_MAX - 20, 120, 40}};
    const uint32_t hostMxcsr = ts::kHostMxcsr;
    int i = Blank();
    Colors white = Same(0x00FFFFFF);
    int calls = 0;
    for (float size : sizes)
        for (const Rect& r : rects)
            for (int align : {0, 1, 2, -1, 7})
                for (bool gdiText : {false, true}) {
                    Caption c{.text = "Wg&x", .left = r.left, .top = r.top, .width = r.width,
                              .height = r.height, .hAlign = align, .vAlign = align, .size = size,
                              .style = 15, .gdi = gdiText};
                    ts::HostFpu host;
                    const uint16_t expectCw = host.X87();
                    uint8_t result = Set(*w, i, c, white.data());
                    uint16_t cw = ts::GetX87ControlWord();
                    uint32_t mx = ts::GetMxcsr();
                    host.Leave();
                    ASSERT_EQ(result, 1) << "call " << calls;
                    ASSERT_EQ(cw, expectCw) << "call " << calls;
                    ASSERT_EQ(mx & 0xFFC0, hostMxcsr) << "call " << calls;
                    ++calls;
                }

    // Sizes that round to nothing give GDI's default height; a negative one a cell height.
    struct Height {
        float size;
        LONG height;
    };
    for (Height h : {Height{nan, 0}, Height{0.0f, 0}, Height{0.4f, 0},
                     Height{-12.0f, LONG(::MulDiv(12, ScreenDpi(), 72))}}) {
        ASSERT_EQ(Set(*w, i, {.size = h.size}, white.data()), 1);
        EXPECT_EQ(LogFont(Rec(i).GdiFont.get()).lfHeight, h.height) << "size " << h.size;
    }
}

// Where the frame of a layer without a picture holds caption ink.
std::vector<bool> InkMask(HWND w, int index) {
    const core::TGPImgRec& e = *core::Element(ts::UI(w), index);
    std::vector<bool> ink(size_t(e.Width) * size_t(e.Height));
    for (int y = 0; y < e.Height; ++y)
        for (int x = 0; x < e.Width; ++x)
            ink[size_t(y * e.Width + x)] = ts::FramePixel(w, index, x, y) >> 24 != 0;
    return ink;
}

// What DrawTextA inks of `text` in the record's GDI font, on one line centred
// in its TextRect, with DT_NOPREFIX: every character as it stands.
std::vector<bool> LiteralInk(const core::TGPImgRec& e, const char* text) {
    platform::DibSection dib = platform::CreateDibSection(e.Width, e.Height);
    std::vector<bool> ink(size_t(e.Width) * size_t(e.Height));
    if (!dib) return ink;
    platform::Selection font = platform::Select(dib.DC(), e.GdiFont.get());
    ::SetBkMode(dib.DC(), TRANSPARENT);
    ::SetTextColor(dib.DC(), RGB(255, 255, 255));
    RECT r{LONG(e.TextRect.X), LONG(e.TextRect.Y), LONG(e.TextRect.X + e.TextRect.Width),
           LONG(e.TextRect.Y + e.TextRect.Height)};
    ::DrawTextA(dib.DC(), text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    ::GdiFlush();
    font.reset();
    for (size_t k = 0; k < ink.size(); ++k) ink[k] = (dib.Bits()[k] & 0xFFFFFF) != 0;
    return ink;
}

// The bounding box of a mask, as an Ink without colours.
Ink Box(const std::vector<bool>& mask, int width) {
    Ink box;
    for (size_t k = 0; k < mask.size(); ++k) {
        if (!mask[k]) continue;
        int x = int(k) % width, y = int(k) / width;
        ++box.count;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

// DrawTextA without DT_NOPREFIX: "&&" draws one ampersand, "&" draws none but
// underlines the character after it. GDI+ with its default format
// (HotkeyPrefixNone) draws every ampersand.
TEST_F(Captions, AmpersandIsAPrefixForGdiAndACharacterForGdiplus) {
    const int width = 200, height = 60;
    int i = Blank(width, height);
    Colors white = Same(0x00FFFFFF);
    auto draw = [&](const char* text, bool gdiText) {
        EXPECT_EQ(Set(*w, i, {.text = text, .width = width, .height = height, .size = 16,
                             .gdi = gdiText},
                      white.data()),
                  1);
        return InkMask(*w, i);
    };

    struct Literal {
        const char* caption;
        const char* drawn;
    };
    for (Literal c : {Literal{"A&&B", "A&B"}, Literal{"GDI && caption", "GDI & caption"},
                      Literal{"&&&&", "&&"}}) {
        SCOPED_TRACE(c.caption);
        std::vector<bool> ink = draw(c.caption, true), literal = LiteralInk(Rec(i), c.drawn);
        ASSERT_GT(Box(literal, width).count, 20);
        int differ = 0;
        for (size_t k = 0; k < ink.size(); ++k) differ += ink[k] != literal[k];
        EXPECT_EQ(differ, 0) << "pixels unlike \"" << c.drawn << "\" drawn as it stands";
    }

    // "A&B" is "AB" with an underline under B, below the glyphs.
    std::vector<bool> prefixed = draw("A&B", true);
    const std::vector<bool> ab = LiteralInk(Rec(i), "AB");
    const Ink glyphs = Box(ab, width), b = Box(LiteralInk(Rec(i), "B"), width);
    std::vector<bool> extra(prefixed.size());
    int missing = 0;
    for (size_t k = 0; k < prefixed.size(); ++k) {
        missing += ab[k] && !prefixed[k];
        extra[k] = prefixed[k] && !ab[k];
    }
    EXPECT_EQ(missing, 0) << "the glyphs of \"AB\" all drawn";
    const Ink underline = Box(extra, width);
    ASSERT_GT(underline.count, 0) << "B underlined";
    EXPECT_GT(underline.top, glyphs.bottom);
    EXPECT_LE(underline.Height(), 2);
    EXPECT_NEAR(underline.right, glyphs.right, 1.0);
    EXPECT_NEAR(underline.Width(), b.Width(), 2.0);

    // GDI+ draws each ampersand: every one adds about an ampersand's width.
    const int amp = Box(LiteralInk(Rec(i), "&"), width).Width();
    ASSERT_GT(amp, 6);
    int previous = 0;
    for (const char* text : {"AB", "A&B", "A&&B"}) {
        SCOPED_TRACE(text);
        const int inked = Box(draw(text, false), width).Width();
        if (previous) {
            EXPECT_GE(inked - previous, amp / 2);
        }
        previous = inked;
    }
    EXPECT_GE(Box(draw("A&B", false), width).Width() - Box(draw("A&B", true), width).Width(),
              amp / 2)
        << "GDI+ inks the ampersand GDI takes as a prefix";
}

// GDI+ with format flags 0 breaks a line that does not fit at spaces (inside a
// word when it must), goes on below, and clips to the layout rectangle, so a
// partly visible line is cut at its edge.
TEST_F(Captions, GdiplusCaptionWrapsAndStaysInsideTextRect) {
    const int width = 200, height = 100;
    int i = Blank(width, height);
    Colors white = Same(0x00FFFFFF);
    const char* words = "Wrap wrap wrap wrap wrap wrap wrap wrap wrap";
    struct Case {
        const char* name;
        Caption caption;  // drawn at 12 points
        int minLines;
        bool cutAtBottom;  // the last line shows in part, up to the bottom edge
    };
    const Case cases[] = {
        {"wrapped at spaces",
         {.text = "Wrap wrap wrap wrap wrap wrap", .left = 30, .top = 10, .width = 80, .height = 80,
          .hAlign = 0, .vAlign = 0},
         3, false},
        {"a word longer than the line",
         {.text = "WWWWWWWWWWWW", .left = 30, .top = 10, .width = 50, .height = 80, .hAlign = 1,
          .vAlign = 1},
         2, false},
        {"the last line partly visible",
         {.text = words, .left = 30, .top = 10, .width = 80, .height = 45, .hAlign = 0, .vAlign = 0},
         3, true},
        {"centred and taller than the rectangle",
         {.text = words, .left = 30, .top = 30, .width = 80, .height = 40, .hAlign = 1, .vAlign = 1},
         2, false},
        {"far and taller than the rectangle",
         {.text = words, .left = 30, .top = 30, .width = 80, .height = 40, .hAlign = 2, .vAlign = 2},
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caption caption = c.caption;
        caption.size = 12;
        ASSERT_EQ(Set(*w, i, caption, white.data()), 1);
        const std::vector<bool> ink = InkMask(*w, i);
        const Ink box = Box(ink, width);
        ASSERT_GT(box.count, 50);
        int lines = 0;
        bool inLine = false;
        for (int y = 0; y < height; ++y) {
            bool any = false;
            for (int x = 0; x < width; ++x) any = any || ink[size_t(y * width + x)];
            lines += any && !inLine;
            inLine = any;
        }
        EXPECT_GE(lines, c.minLines) << "bands of rows with ink";
        EXPECT_GE(box.left, caption.left);
        EXPECT_LT(box.right, caption.left + caption.width);
        EXPECT_GE(box.top, caption.top);
        EXPECT_LT(box.bottom, caption.top + caption.height);
        if (c.cutAtBottom) {
            EXPECT_EQ(box.bottom, caption.top + caption.height - 1);
        }
    }
}

// SetImgText renders the element, which invalidates its rectangle; the back
// buffer keeps the last composition until ApplyChanges.
TEST_F(Captions, SetImgTextRendersButLeavesCompositionToApplyChanges) {
    auto blue = [](int, int) { return 0xFF0000FFu; };
    auto green = [](int, int) { return 0xFF00A000u; };
    std::string bg = ts::WritePng("bg160.png", 160, 60, blue);
    std::string pic = ts::WritePng("green80.png", 80, 30, green);
    ASSERT_EQ(SetBGImage(*w, bg.c_str(), 0, 0, 0, 0, core::smNatural, 1, 1.0f, nullptr), 1);
    const int i = AddImgToLayers(*w, pic.c_str(), 150, 100, 0, 0, 0, 0, 0, core::smNatural,
                                 core::ikImage, 1, 1, 1.0f, nullptr);
    ASSERT_EQ(i, 0);
    ASSERT_EQ(ApplyChanges(*w), 1);
    auto buffer = [&] {
        std::vector<uint32_t> px;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) px.push_back(ts::BufferPixel(*w, x, y));
        return px;
    };
    auto changed = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = 0;
        for (size_t k = 0; k < a.size(); ++k) n += a[k] != b[k];
        return n;
    };
    struct Case {
        int index;
        bool gdiText;
        RECT rect;
        std::function<uint32_t(int, int)> picture;
    };
    const Case cases[] = {{-1, true, {0, 0, 160, 60}, blue}, {i, false, {150, 100, 230, 130}, green}};
    Colors white = Same(0x00FFFFFF);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        const std::vector<uint32_t> before = buffer();
        ts::ValidateAll(*w);
        ASSERT_EQ(Set(*w, c.index, {.text = "HHHH", .width = 80, .height = 30, .size = 16,
                                   .style = 1, .gdi = c.gdiText},
                      white.data()),
                  1);
        EXPECT_GT(Scan(*w, c.index, 0xFFFFFFFF, c.picture).full, 20) << "the frame has the caption";
        EXPECT_EQ(changed(buffer(), before), 0) << "the buffer still holds the old composition";
        EXPECT_INVALIDATED(*w, c.rect);
        ASSERT_EQ(ApplyChanges(*w), 1);
        EXPECT_GT(changed(buffer(), before), 20) << "composed, the caption shows";
    }
}

// Builds a small skin with both kinds of caption, composes it and saves the
// back buffer next to the build, for a person to look at.
TEST_F(Captions, ComposedCaptionsSavedAsPicture) {
    auto sky = [](int x, int y) {
        return 0xFF000000u | uint32_t(40 + y / 2) << 16 | uint32_t(60 + x / 4) << 8 | 160u;
    };
    std::string bg = ts::WritePng("sky.png", 300, 200, sky);
    ASSERT_EQ(SetBGImage(*w, bg.c_str(), 0, 0, 0, 0, core::smNatural, 1, 1.0f, nullptr), 1);
    Colors white = Same(0x00FFFFFF), red = Same(0x000000FF, 128), yellow = Same(0x0000FFFF);
    ASSERT_EQ(Set(*w, -1, {.text = "Background caption (GDI+)", .left = 0, .top = 0, .width = 300,
                          .height = 30, .size = 12, .style = 1},
                  white.data()),
              1);
    std::string button = ts::WritePng("button.png", 140, 36, [](int x, int y) {
        bool edge = x < 2 || y < 2 || x >= 138 || y >= 34;
        return edge ? 0xFFFFFFFFu : 0xFF2050A0u;
    });
    int b = AddImgToLayers(*w, button.c_str(), 20, 50, 0, 0, 0, 0, 0, core::smNatural,
                           core::ikImage, 1, 1, 1.0f, nullptr);
    ASSERT_EQ(Set(*w, b, {.text = "GDI && caption", .width = 140, .height = 36, .size = 12, .style = 1,
                         .gdi = true},
                  yellow.data()),
              1);
    int half = Blank(260, 40);
    SetImgPosition(*w, half, 20, 100);
    ASSERT_EQ(Set(*w, half, {.text = "GDI+ red at alpha 128", .width = 260, .height = 40, .size = 16,
                            .style = 1},
                  red.data()),
              1);
    int faded = AddImgToLayers(*w, button.c_str(), 160, 50, 0, 0, 0, 0, 0, core::smNatural,
                               core::ikImage, 1, 1, 0.0f, nullptr);
    ASSERT_EQ(Set(*w, faded, {.text = "alpha 0 layer", .width = 140, .height = 36, .size = 11,
                             .gdi = true},
                  white.data()),
              1);
    ASSERT_EQ(ApplyChanges(*w), 1);
    EXPECT_EQ(ts::BufferPixel(*w, 21, 51), 0xFFFFFFFFu) << "button edge";
    EXPECT_GT(Scan(*w, b, 0xFFFFFF00, [&](int x, int y) {
                  bool edge = x < 2 || y < 2 || x >= 138 || y >= 34;
                  return edge ? 0xFFFFFFFFu : 0xFF2050A0u;
              }).full,
              20);

    char exe[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dir(exe);
    dir.resize(dir.find_last_of('\\'));   // tests
    dir.resize(dir.find_last_of('\\'));   // the build folder
    std::string png = dir + "\\caption.png";
    EXPECT_TRUE(ts::SaveBuffer(*w, std::wstring(png.begin(), png.end()))) << png;
}

// ---------------------------------------------------------------------------
// Long captions and captions that do not fit

// Words of one to eight letters and single spaces; the same text on every run.
std::string Words(size_t length) {
    std::string t;
    t.reserve(length);
    uint32_t x = 2463534242u;
    while (t.size() < length) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        t += (x % 9 == 0 && !t.empty() && t.back() != ' ') ? ' ' : char('a' + x % 26);
    }
    return t;
}

// The frame one GdipDrawString of the whole caption gives on a blank surface
// of the element's size, clipped to the caption's rectangle, with the record's
// font, format (its vertical alignment replaced by `lineAlign`) and first
// brush: the caption as GDI+ lays it out with nothing bounded.
std::vector<uint32_t> WholeCaption(const core::TGPImgRec& e, int lineAlign) {
    std::vector<uint32_t> px(size_t(e.Width) * size_t(e.Height), 0);
    platform::Bitmap b = platform::BitmapOnPixels(px.data(), e.Width, e.Height);
    platform::Graphics g = platform::GraphicsOnBitmap(b);
    Gdiplus::GpStringFormat* format = nullptr;
    EXPECT_EQ(gdi::GdipCloneStringFormat(e.TextFormat.get(), &format), Gdiplus::Ok);
    gdi::GdipSetStringFormatLineAlign(format, Gdiplus::StringAlignment(lineAlign));
    platform::SetTextRenderingHint(g, platform::kTextRenderingClearTypeGridFit);
    const Gdiplus::RectF r(e.TextRect.X, e.TextRect.Y, e.TextRect.Width, e.TextRect.Height);
    gdi::GdipSetClipRect(g.get(), r.X, r.Y, r.Width, r.Height, Gdiplus::CombineModeReplace);
    EXPECT_EQ(gdi::GdipDrawString(g.get(), e.Text.c_str(), -1, e.Font.get(), &r, format,
                                  e.TextBrushes[0].get()),
              Gdiplus::Ok);
    gdi::GdipDeleteStringFormat(format);
    g.reset();
    b.reset();
    return px;
}

// A caption that fits is drawn as GDI+ draws it whole, in its own alignment. One
// taller than its rectangle shows its first lines, as near alignment places
// them, whatever its vertical alignment: Wine places a centred or far one
// above the rectangle, where nothing of it showed. Only the lines that can
// show are laid out, and no line that shows is lost, also when more than the
// first few thousand characters show.
TEST_F(Captions, CaptionShowsTheLinesThatFitAsGdiplusLaysOutTheWholeText) {
    struct Case {
        const char* name;
        size_t length;
        int width, height;  // of the layer and the caption's rectangle
        int vAlign;
        float size;
        int drawnAs;        // the vertical alignment the frame matches
        bool inked = true;  // false: the top of a 500-point line holds no ink
        int top = 0;        // of the rectangle, which reaches the layer's bottom
    };
    const Case cases[] = {
        {"one line fits, centred", 20, 200, 60, 1, 12, 1},
        {"two lines fit, far", 60, 200, 80, 2, 12, 2},
        {"a paragraph fits, centred", 1500, 800, 500, 1, 8, 1},
        {"two lines in the height of one and a half, centred", 45, 200, 28, 1, 12, 0},
        {"400 characters, centred", 400, 200, 44, 1, 10, 0},
        {"400 characters, far", 400, 200, 44, 2, 10, 0},
        {"400 characters, near", 400, 200, 44, 0, 10, 0},
        {"6,000 characters show of 20,000, near", 20000, 800, 500, 0, 8, 0},
        {"6,000 characters show of 20,000, centred", 20000, 800, 500, 1, 8, 0},
        {"70,000 characters in 90 x 30, centred", 70000, 90, 30, 1, 10, 0},
        {"70,000 characters at 500 points, centred", 70000, 200, 44, 1, 500, 0, false},
        {"from five lines above the layer, near", 3000, 200, 100, 0, 10, 0, true, -80},
        {"from five lines above the layer, centred", 3000, 200, 100, 1, 10, 0, true, -80},
    };
    Colors white = Same(0x00FFFFFF);
    // Room for the largest layer: a frame is rendered where the window can
    // show it, and each pixel read outside that is rendered alone.
    ::SetWindowPos(*w, nullptr, 0, 0, 820, 520, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int i = Blank(c.width, c.height);
        const std::string text = Words(c.length);
        ASSERT_EQ(Set(*w, i, {.text = text.c_str(), .top = c.top, .width = c.width, .height = c.height - c.top,
                              .hAlign = 0, .vAlign = c.vAlign, .size = c.size},
                      white.data()),
                  1);
        const std::vector<uint32_t> expected = WholeCaption(Rec(i), c.drawnAs);
        int ink = 0, differ = 0, top = c.height;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint32_t p = ts::FramePixel(*w, i, x, y);
                if (p >> 24) ink++, top = std::min(top, y);
                differ += p != expected[size_t(y * c.width + x)];
            }
        EXPECT_EQ(differ, 0) << "pixels unlike the whole text drawn aligned " << c.drawnAs;
        if (!c.inked) continue;
        ASSERT_GT(ink, 0);
        if (c.drawnAs == 0) {
            EXPECT_LE(top, 4) << "the first line starts at the top";
        }
    }
}

// Text wider than its rectangle on a GDI caption's single line: DT_CENTER
// centres the line on the rectangle, so its middle shows, and DT_VCENTER
// centres it vertically as it does a short one.
TEST_F(Captions, GdiCaptionWiderThanItsRectangleShowsItsMiddle) {
    const int width = 200, height = 44;
    Colors white = Same(0x00FFFFFF);
    for (size_t length : {size_t(400), size_t(70000)}) {
        SCOPED_TRACE(length);
        const int i = Blank(width, height);
        const std::string text = Words(length);
        ASSERT_EQ(Set(*w, i, {.text = text.c_str(), .width = width, .height = height, .size = 10, .gdi = true},
                      white.data()),
                  1);
        const Ink ink = Scan(*w, i, 0xFFFFFFFF);
        ASSERT_GT(ink.count, 100);
        EXPECT_LE(ink.left, 6);
        EXPECT_GE(ink.right, width - 7);
        EXPECT_LE(std::abs((ink.top + ink.bottom) - (height - 1)), 6) << ink.top << " to " << ink.bottom;
    }
}

// Sizes beyond 2048 points are drawn at 2048 and captions beyond 65,536 UTF-16
// units keep their first 65,536, each with one diagnostic; a caption a letter
// of four bytes would straddle the cut in loses it whole.
TEST_F(Captions, HugeSizesAndLengthsAreBoundedWithADiagnostic) {
    const int i = Blank(200, 44);
    Colors white = Same(0x00FFFFFF);
    ts::DebugOutput out;
    const float inf = std::numeric_limits<float>::infinity();
    struct SizeCase {
        float size, drawn;
        bool diagnosed;
    };
    for (SizeCase s : {SizeCase{2048, 2048, false}, SizeCase{2049, 2048, true}, SizeCase{1e6f, 2048, true},
                       SizeCase{inf, 2048, true}, SizeCase{-1e30f, -2048, true}}) {
        SCOPED_TRACE(s.size);
        out.Clear();
        ASSERT_EQ(Set(*w, i, {.text = "Wg", .width = 200, .height = 44, .size = s.size}, white.data()), 1);
        EXPECT_EQ(LogFont(Rec(i).GdiFont.get()).lfHeight, -::MulDiv(int(s.drawn), ScreenDpi(), 72));
        float gpSize = 0;
        if (s.drawn > 0) {
            ASSERT_EQ(gdi::GdipGetFontSize(Rec(i).Font.get(), &gpSize), Gdiplus::Ok);
            EXPECT_EQ(gpSize, s.drawn);
        }
        // GDI+ makes no font of a negative size, which has a line of its own.
        const std::string bound = "; it is drawn at " + std::to_string(int(s.drawn)) + " points";
        int bounded = 0;
        for (const std::string& line : out.Lines()) bounded += line.find(bound) != std::string::npos;
        EXPECT_EQ(bounded, s.diagnosed ? 1 : 0) << out.Text();
        EXPECT_EQ(out.Lines().size(), size_t(bounded + (s.drawn < 0))) << out.Text();
    }
    const std::string utf8 = "\xEF\xBB\xBF", grin = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units
    struct LengthCase {
        std::string text;
        size_t kept;
        bool diagnosed;
    };
    const LengthCase lengths[] = {{Words(65536), 65536, false},
                                  {Words(70000), 65536, true},
                                  {utf8 + Words(65535) + grin, 65535, true},
                                  {utf8 + Words(65534) + grin, 65536, false}};
    for (const LengthCase& l : lengths) {
        SCOPED_TRACE(l.text.size());
        out.Clear();
        for (bool gdiText : {false, true})
            ASSERT_EQ(Set(*w, i, {.text = l.text.c_str(), .width = 200, .height = 44, .gdi = gdiText},
                          white.data()),
                      1);
        EXPECT_EQ(Rec(i).Text.size(), l.kept);
        EXPECT_EQ(out.Lines().size(), l.diagnosed ? 2u : 0u) << out.Text();
        EXPECT_GT(Scan(*w, i, 0xFFFFFFFF).count, 0);
    }
    EXPECT_EQ(std::wstring(Rec(i).Text.end() - 2, Rec(i).Text.end()), L"\xD83D\xDE00");
}


// ---------------------------------------------------------------------------
// Captions that fit: the ellipsis and shrink bits of Style

// The build folder, where pictures for a person to look at go.
std::wstring BuildFolder() {
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe);
    dir.resize(dir.find_last_of(L'\\'));  // tests
    dir.resize(dir.find_last_of(L'\\'));  // the build folder
    return dir;
}

constexpr int kEllipsis = core::kStyleEllipsis, kShrink = core::kStyleShrink;

// Ink strong enough to tell glyphs apart: the faint edges that join them go,
// the dots of a 7-point ellipsis, one row high and a quarter covered, stay.
constexpr uint32_t kStrongInk = 64;

// A run of adjacent frame columns holding strong ink, and the rows it spans:
// a glyph, or a piece of one.
struct Blob {
    int left, right, top, bottom;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The runs of the rows from `top` to `bottom` (exclusive; all rows by default).
std::vector<Blob> Blobs(HWND w, int index, int top = 0, int bottom = INT_MAX) {
    const core::TGPImgRec& e = *core::Element(ts::UI(w), index);
    bottom = std::min(bottom, e.Height);
    std::vector<Blob> blobs;
    bool in = false;
    for (int x = 0; x < e.Width; ++x) {
        int first = INT_MAX, last = INT_MIN;
        for (int y = top; y < bottom; ++y)
            if (ts::FramePixel(w, index, x, y) >> 24 >= kStrongInk) first = std::min(first, y), last = std::max(last, y);
        if (first == INT_MAX) {
            in = false;
            continue;
        }
        if (!in) blobs.push_back({x, x, first, last});
        Blob& b = blobs.back();
        b.right = x;
        b.top = std::min(b.top, first);
        b.bottom = std::max(b.bottom, last);
        in = true;
    }
    return blobs;
}

// The last glyphs drawn are the three dots of an ellipsis: the three
// rightmost runs of ink are small, alike and on one baseline, well below the
// top of the letters before them.
::testing::AssertionResult EndsInDots(const std::vector<Blob>& blobs) {
    if (blobs.size() < 4) return ::testing::AssertionFailure() << blobs.size() << " runs of ink";
    const Blob* dot = &blobs[blobs.size() - 3];
    int lettersTop = INT_MAX;
    for (size_t k = 0; k + 3 < blobs.size(); ++k) lettersTop = std::min(lettersTop, blobs[k].top);
    for (int k = 0; k < 3; ++k) {
        const Blob& d = dot[k];
        if (d.Width() > 4 || d.Height() > 4 || std::abs(d.bottom - dot[0].bottom) > 1 || d.top < lettersTop + 4)
            return ::testing::AssertionFailure()
                   << "run " << k << " of the last three is " << d.Width() << " x " << d.Height()
                   << " at " << d.left << "," << d.top << " (letters from row " << lettersTop << ")";
    }
    return ::testing::AssertionSuccess();
}

// What the font of the record draws of its Text on one unclipped line with
// no width limit: the caption's natural ink.
Ink NaturalInk(const core::TGPImgRec& e) {
    const int width = 1600, height = 200;
    std::vector<uint32_t> px(size_t(width) * height, 0);
    {
        platform::Bitmap b = platform::BitmapOnPixels(px.data(), width, height);
        platform::Graphics g = platform::GraphicsOnBitmap(b);
        platform::SetTextRenderingHint(g, platform::kTextRenderingClearTypeGridFit);
        // Near both ways: a centred line with no width limit is centred on x = 0.
        Gdiplus::GpStringFormat* nearFormat = nullptr;
        EXPECT_EQ(gdi::GdipCloneStringFormat(e.TextFormat.get(), &nearFormat), Gdiplus::Ok);
        gdi::GdipSetStringFormatAlign(nearFormat, Gdiplus::StringAlignmentNear);
        gdi::GdipSetStringFormatLineAlign(nearFormat, Gdiplus::StringAlignmentNear);
        const Gdiplus::RectF r(0, 0, 0, 0);
        EXPECT_EQ(gdi::GdipDrawString(g.get(), e.Text.c_str(), -1, e.Font.get(), &r, nearFormat,
                                      e.TextBrushes[0].get()),
                  Gdiplus::Ok);
        gdi::GdipDeleteStringFormat(nearFormat);
    }
    Ink ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!(px[size_t(y * width + x)] >> 24)) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

// The same for a GDI caption: DrawTextW of its Text in its GDI font.
Ink NaturalGdiInk(const core::TGPImgRec& e) {
    const int width = 1600, height = 200;
    platform::DibSection dib = platform::CreateDibSection(width, height);
    Ink ink;
    if (!dib) return ink;
    {
        platform::Selection font = platform::Select(dib.DC(), e.GdiFont.get());
        ::SetBkMode(dib.DC(), TRANSPARENT);
        ::SetTextColor(dib.DC(), RGB(255, 255, 255));
        RECT r{0, 0, width, height};
        ::DrawTextW(dib.DC(), e.Text.c_str(), -1, &r, DT_SINGLELINE);
        ::GdiFlush();
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!(dib.Bits()[size_t(y * width + x)] & 0xFFFFFF)) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

float GdiplusSize(const core::TGPImgRec& e) {
    Gdiplus::REAL size = 0;
    EXPECT_EQ(gdi::GdipGetFontSize(e.Font.get(), &size), Gdiplus::Ok);
    return size;
}

// A caption too long for its rectangle, as a translation is: twice (or four
// times) the width of the rectangle, which is a line and a half high, so that
// wrapped in two lines it is taller than the rectangle.
class FittingCaptions : public Captions {
protected:
    static constexpr const char* kText = "Install the program for every user";
    static constexpr float kSize = 12;
    static constexpr int kHeight = 28;
    // The caption's natural ink at kSize, GDI+ and GDI.
    void SetUp() override {
        Captions::SetUp();
        ::SetWindowPos(*w, nullptr, 0, 0, 400, 560, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const int probe = Blank(10, 10);
        for (bool gdiText : {false, true}) {
            ASSERT_EQ(Set(*w, probe, {.text = kText, .size = kSize, .gdi = gdiText}, white.data()), 1);
            natural[gdiText] = gdiText ? NaturalGdiInk(Rec(probe)) : NaturalInk(Rec(probe));
            ASSERT_GT(natural[gdiText].Width(), 150) << (gdiText ? "GDI" : "GDI+");
            gdiHeight = gdiText ? -LogFont(Rec(probe).GdiFont.get()).lfHeight : gdiHeight;
        }
    }
    Colors white = Same(0x00FFFFFF);
    Ink natural[2];
    LONG gdiHeight = 0;
};

// Twice too long: with no bit it wraps and shows its first line at the top of
// the rectangle with the second cut below, as it always has; the ellipsis bit
// ends its one line in three dots inside the rectangle. One and a half times
// too long, the shrink bit draws all of it, smaller, inside the rectangle.
// Each fitting caption is one line centred in the rectangle's height. Twice
// and four times too long, shrinking reaches the floor (60 %): shrink alone
// draws the caption there, cut by the rectangle; with the ellipsis it ends in
// the dots.
TEST_F(FittingCaptions, ACaptionTooLongForItsRectangleFitsAsItsBitsAsk) {
    enum Expect { kToday, kDots, kWhole, kCut };
    struct Case {
        const char* name;
        int style;
        bool gdi;
        double times;  // the caption's natural width over the rectangle's
        Expect expect;
        bool shrunk;
        bool floor;
    };
    const Case cases[] = {
        {"no bits", 0, false, 2, kToday, false, false},
        {"unknown higher bits", 128 | 1024 | 1 << 20, false, 2, kToday, false, false},
        {"ellipsis", kEllipsis, false, 2, kDots, false, false},
        {"shrink", kShrink, false, 1.3, kWhole, true, false},
        {"shrink and ellipsis", kShrink | kEllipsis, false, 1.3, kWhole, true, false},
        {"shrink, twice too long", kShrink, false, 2, kCut, true, true},
        {"shrink and ellipsis, twice too long", kShrink | kEllipsis, false, 2, kDots, true, true},
        {"shrink at the floor", kShrink, false, 4, kCut, true, true},
        {"shrink and ellipsis at the floor", kShrink | kEllipsis, false, 4, kDots, true, true},
        {"GDI, no bits", 0, true, 2, kCut, false, false},
        {"GDI, ellipsis", kEllipsis, true, 2, kDots, false, false},
        {"GDI, shrink", kShrink, true, 1.3, kWhole, true, false},
        {"GDI, shrink and ellipsis, twice too long", kShrink | kEllipsis, true, 2, kDots, true, true},
        {"GDI, shrink at the floor", kShrink, true, 4, kCut, true, true},
        {"GDI, shrink and ellipsis at the floor", kShrink | kEllipsis, true, 4, kDots, true, true},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ink& full = natural[c.gdi];
        const int width = int(std::ceil(full.Width() / c.times));
        const int i = Blank(width, kHeight);
        SetImgPosition(*w, i, 10, 10 + 36 * row++);
        const int live = platform::LiveObjects();
        ASSERT_EQ(Set(*w, i, {.text = kText, .width = width, .height = kHeight, .size = kSize,
                              .style = c.style, .gdi = c.gdi},
                      white.data()),
                  1);
        EXPECT_EQ(platform::LiveObjects() - live, kCaptionObjects) << "one font of each kind kept";
        const core::TGPImgRec& e = Rec(i);
        const Ink ink = Scan(*w, i, 0xFFFFFFFF);
        const std::vector<Blob> blobs = Blobs(*w, i);
        ASSERT_GT(ink.count, 20);

        const float floorSize = render::ShrinkFloor(kSize);
        const LONG gdiFloor = std::max<LONG>(LONG(std::ceil(gdiHeight * 0.6)), ::MulDiv(6, ScreenDpi(), 72));
        if (c.gdi) {
            const LONG height = -LogFont(e.GdiFont.get()).lfHeight;
            if (c.floor)
                EXPECT_EQ(height, gdiFloor);
            else if (c.shrunk)
                EXPECT_TRUE(height < gdiHeight && height > gdiFloor) << height;
            else
                EXPECT_EQ(height, gdiHeight);
        } else {
            const float size = GdiplusSize(e);
            if (c.floor)
                EXPECT_FLOAT_EQ(size, floorSize);
            else if (c.shrunk)
                EXPECT_TRUE(size < kSize && size > floorSize) << size;
            else
                EXPECT_FLOAT_EQ(size, kSize);
        }

        if (c.expect == kToday) {
            // Wrapped: the first line from the top, the second cut by the bottom.
            EXPECT_LE(ink.top, 2);
            EXPECT_EQ(ink.bottom, kHeight - 1);
            continue;
        }
        // One line, no taller than the caption's own, centred in the height.
        EXPECT_LE(ink.Height(), full.Height());
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (kHeight - 1) / 2.0, 3.0) << ink.top << " to " << ink.bottom;
        EXPECT_EQ(c.shrunk, ink.Height() < full.Height()) << "glyphs " << ink.Height() << " high, not " << full.Height();
        switch (c.expect) {
        case kDots:
            EXPECT_TRUE(EndsInDots(blobs));
            // GDI+ keeps its padding at the ends of a line; DrawTextW ends
            // the dots at the rectangle's edge.
            if (!c.gdi) {
                EXPECT_GT(ink.left, 0);
                EXPECT_LT(ink.right, width - 1) << "the dots end inside the rectangle";
            }
            break;
        case kWhole: {
            EXPECT_FALSE(EndsInDots(blobs));
            EXPECT_GT(ink.left, 0);
            EXPECT_LT(ink.right, width - 1);
            const Ink whole = c.gdi ? NaturalGdiInk(e) : NaturalInk(e);
            EXPECT_NEAR(ink.Width(), whole.Width(), 2) << "all of the caption at its size";
            EXPECT_NEAR(ink.count, whole.count, whole.count / 20);
            // Shrunk no further than it needs.
            EXPECT_GE(ink.Width(), width * 85 / 100);
            break;
        }
        case kCut:
            EXPECT_FALSE(EndsInDots(blobs));
            EXPECT_LT(ink.Width(), (c.gdi ? NaturalGdiInk(e) : NaturalInk(e)).Width()) << "cut by the rectangle";
            break;
        case kToday:
            break;
        }
    }
    ASSERT_EQ(ApplyChanges(*w), 1);
    EXPECT_TRUE(ts::SaveBuffer(*w, BuildFolder() + L"\\fitting.png"));
}


// A fitting caption is its own lines: no wrapping, a line break of its own
// still breaks. Each line too wide ends in an ellipsis and the others stay
// whole; shrinking fits every line and their height. A caption of the
// longest length kept is fitted too, and ends in the dots.
TEST_F(FittingCaptions, EachLineOfAFittingCaptionFitsOnItsOwn) {
    const std::string huge = Words(70000);
    struct Case {
        const char* name;
        const char* text;
        int width, height, style;
        int lines;         // bands of rows with ink
        bool lastInDots;   // the last line ends in the ellipsis
        bool shrunk;
    };
    const Case cases[] = {
        {"a short line and a long one", "Setup\nInstall the program for every user", 120, 44, kEllipsis, 2, true,
         false},
        {"two short lines, too tall, shrunk", "Setup\nReady", 120, 24, kShrink, 2, false, true},
        {"a long line alone", "Install the program for every user", 120, 44, kEllipsis, 1, true, false},
        {"70,000 characters at the floor", huge.c_str(), 200, 30, kShrink | kEllipsis, 1, true, true},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int i = Blank(c.width, c.height);
        SetImgPosition(*w, i, 10, 10 + 50 * row++);
        ASSERT_EQ(Set(*w, i, {.text = c.text, .width = c.width, .height = c.height, .size = kSize,
                              .style = c.style},
                      white.data()),
                  1);
        const std::vector<bool> mask = InkMask(*w, i);
        int lines = 0, lastTop = 0;
        bool inLine = false;
        for (int y = 0; y < c.height; ++y) {
            bool any = false;
            for (int x = 0; x < c.width; ++x) any = any || mask[size_t(y * c.width + x)];
            if (any && !inLine) ++lines, lastTop = y;
            inLine = any;
        }
        EXPECT_EQ(lines, c.lines);
        const Ink ink = Scan(*w, i, 0xFFFFFFFF);
        EXPECT_GT(ink.top, 0) << "the first line is not cut at the top";
        EXPECT_LT(ink.right, c.width - 1);
        EXPECT_EQ(GdiplusSize(Rec(i)) < kSize, c.shrunk);
        EXPECT_EQ(EndsInDots(Blobs(*w, i, lastTop)), c.lastInDots) << "the last line";
        if (c.lines == 2) {
            EXPECT_FALSE(EndsInDots(Blobs(*w, i, 0, lastTop))) << "the first line is whole";
        }
    }
    ASSERT_EQ(ApplyChanges(*w), 1);
    EXPECT_TRUE(ts::SaveBuffer(*w, BuildFolder() + L"\\lines.png"));
}

// The bits beyond GDI+'s FontStyle go to neither font: the GDI+ font has the
// style's first four bits, and bits that mean nothing (64 and up) change no
// pixel, GDI or GDI+.
TEST_F(FittingCaptions, OnlyTheFontBitsMakeTheFonts) {
    const int i = Blank(300, 40), reference = Blank(300, 40);
    for (bool gdiText : {false, true}) {
        SCOPED_TRACE(gdiText ? "GDI" : "GDI+");
        ASSERT_EQ(Set(*w, i, {.text = "Fit", .width = 300, .height = 40, .size = kSize,
                              .style = 5 | kEllipsis | kShrink, .gdi = gdiText},
                      white.data()),
                  1);
        INT style = -1;
        ASSERT_EQ(gdi::GdipGetFontStyle(Rec(i).Font.get(), &style), Gdiplus::Ok);
        EXPECT_EQ(style, 5);
        const LOGFONTA lf = LogFont(Rec(i).GdiFont.get());
        EXPECT_EQ(lf.lfWeight, 700);
        EXPECT_EQ(lf.lfUnderline, 1);
        EXPECT_EQ(lf.lfItalic, 0);
        ASSERT_EQ(Set(*w, i, {.text = kText, .width = 300, .height = 40, .size = kSize,
                              .style = 1 | 128 | 1 << 20 | INT32_MIN, .gdi = gdiText},
                      white.data()),
                  1);
        ASSERT_EQ(Set(*w, reference, {.text = kText, .width = 300, .height = 40, .size = kSize, .style = 1,
                                      .gdi = gdiText},
                      white.data()),
                  1);
        int differ = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 300; ++x) differ += ts::FramePixel(*w, i, x, y) != ts::FramePixel(*w, reference, x, y);
        EXPECT_EQ(differ, 0);
        EXPECT_GT(Scan(*w, i, 0xFFFFFFFF).count, 100);
    }
}


// The fit is made once, when the caption is set: every frame drawn after it,
// another state's included, shows the same fitted caption in its own colour.
TEST_F(FittingCaptions, EveryStateShowsTheCaptionAsItWasFitted) {
    Colors colors;
    for (size_t k = 0; k < 8; ++k) colors[k] = Entry(kStateColors[k], 255);
    const int width = natural[false].Width() / 2;
    const int i = Blank(width, kHeight, core::ikButton);
    ASSERT_EQ(Set(*w, i, {.text = kText, .width = width, .height = kHeight, .size = kSize,
                          .style = kEllipsis | kShrink},
                  colors.data()),
              1);
    const std::vector<bool> normal = InkMask(*w, i);
    ASSERT_TRUE(EndsInDots(Blobs(*w, i)));
    SetImgEnabled(*w, i, 0);
    EXPECT_TRUE(EndsInDots(Blobs(*w, i)));
    const Ink disabled = Scan(*w, i, Opaque(COLORREF(kStateColors[3])));
    EXPECT_GT(disabled.count, 20);
    EXPECT_EQ(disabled.foreign, 0) << "drawn in the disabled colour";
    EXPECT_TRUE(InkMask(*w, i) == normal) << "the same letters where they were";
}

}  // namespace
