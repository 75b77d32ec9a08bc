// Composition into the back buffer and painting it: the blend, frame caches
// and their runs, clipping at the buffer's edges, the fill and the background
// in one pass, composed scenes against GDI+'s own composition, painting
// through clip regions and origins, buffers that were not composed or hold no
// pixels, and hit testing from the frame cache.
#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/exports.h"
#include "core/registry.h"
#include "input/hit_index.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"
#include "render/compose.h"
#include "render/frame.h"
#include "render/frame_cache.h"
#include "support/harness.h"

namespace {

namespace gdi = Gdiplus::DllExports;
using ts::TestWindow;

constexpr COLORREF kFillRef = 0x00406080;
constexpr uint32_t kFill = 0xFF806040;
constexpr uint32_t kPrefill = 0x00123456;

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// The straight-alpha pixel s over the opaque pixel d in real numbers, each
// channel rounded to the nearest level.
uint32_t RealBlend(uint32_t d, uint32_t s) {
    double a = Channel(s, 24) / 255.0;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::lround(Channel(s, shift) * a + Channel(d, shift) * (1 - a))) << shift;
    return out;
}

// What one frame pixel must leave in the buffer: a transparent pixel leaves
// it alone and an opaque one replaces it, exactly; anything else blends.
struct Expect {
    uint32_t value;
    int tolerance;
};
Expect Over(uint32_t d, uint32_t s) {
    uint32_t a = s >> 24;
    if (a == 0) return {d, 0};
    if (a == 255) return {s, 0};
    return {RealBlend(d, s), 1};
}

// A frame picture with every kind of stretch along its rows: long opaque and
// transparent ones (copied, skipped), short ones among partly transparent
// pixels (blended), alpha 1, 128 and 254; row 0 is transparent throughout and
// the last row opaque throughout. Colours name the pixel's position.
uint32_t MixedPixel(int x, int y, int height) {
    static const uint8_t kAlpha[40] = {
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255,  // 0-9 opaque
        128, 128,                                          // 10-11
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 12-21 transparent
        255, 255, 255,                                     // 22-24 short opaque
        1,   254,                                          // 25-26
        0,   0,   0,                                       // 27-29 short transparent
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255}; // 30-39 opaque
    uint32_t a = y == 0 ? 0 : y == height - 1 ? 255 : kAlpha[x % 40];
    return a << 24 | uint32_t(x * 6 % 256) << 16 | uint32_t(y * 20 % 256) << 8 | uint32_t(0x30 + x);
}

// A GDI+ bitmap made pixel by pixel, owned like the library's.
platform::Bitmap MakeBitmap(int width, int height, const std::function<uint32_t(int, int)>& fn) {
    platform::Bitmap b = platform::CreateBlankBitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) gdi::GdipBitmapSetPixel(b.get(), x, y, fn(x, y));
    return b;
}

// A buffer of our own, checked pixel by pixel against what it should hold.
struct Buffer {
    int width, height;
    std::vector<uint32_t> px;
    Buffer(int w, int h, uint32_t v) : width(w), height(h), px(size_t(w) * size_t(h), v) {}
    uint32_t& At(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

// Fails at the first few pixels that differ from `expect(x, y)`.
void ExpectPixels(Buffer& b, const std::function<Expect(int, int)>& expect, const std::string& what) {
    int wrong = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            Expect e = expect(x, y);
            ::testing::AssertionResult r = ts::ArgbNear("buffer", "expected", "", b.At(x, y), e.value,
                                                        e.tolerance);
            if (!r && wrong++ < 4) ADD_FAILURE() << what << " at " << x << "," << y << ": " << r.message();
        }
    EXPECT_EQ(wrong, 0) << what;
}

// The frame pixel covering buffer pixel (x, y) for a frame at (left, top), if any.
bool FrameAt(const platform::FrameCacheData& f, int64_t left, int64_t top, int x, int y, uint32_t* s) {
    int64_t fx = x - left, fy = y - top;
    if (fx < 0 || fy < 0 || fx >= f.width || fy >= f.height) return false;
    *s = f.pixels[size_t(fy) * size_t(f.width) + size_t(fx)];
    return true;
}

// ---------------------------------------------------------------------------
// The pieces, on buffers of the test's own.

TEST(Blend, OverAnOpaquePixel) {
    const uint32_t unders[] = {0xFF000000, 0xFFFFFFFF, 0xFF806040, 0xFF01FE7F};
    const uint32_t colours[] = {0x000000, 0xFFFFFF, 0x0080FF, 0xFE0102, 0x7F7F80};
    for (uint32_t a : {0u, 1u, 2u, 127u, 128u, 129u, 253u, 254u, 255u})
        for (uint32_t d : unders)
            for (uint32_t c : colours) {
                uint32_t s = a << 24 | c;
                Expect e = Over(d, s);
                EXPECT_ARGB(render::BlendOver(d, s), e.value, e.tolerance)
                    << "alpha " << a << " colour " << std::hex << c << " over " << d;
            }
}

TEST(FrameCache, HoldsTheFramesPixelsCutIntoRuns) {
    int live = platform::LiveObjects();
    const int w = 83, h = 7;  // rows of two patterns and a part of a third
    platform::Bitmap b = MakeBitmap(w, h, [&](int x, int y) { return MixedPixel(x, y, h); });
    {
        platform::FrameCache c = render::MakeFrameCache(b);
        ASSERT_TRUE(c);
        EXPECT_EQ(platform::LiveObjects(), live + 2) << "the bitmap and its copy";
        const platform::FrameCacheData& f = *c.get();
        ASSERT_EQ(f.width, w);
        ASSERT_EQ(f.height, h);
        EXPECT_FALSE(f.opaque);
        ASSERT_EQ(f.rowRuns.size(), size_t(h) + 1);
        for (int y = 0; y < h; ++y) {
            std::vector<int> covered(size_t(w), 0);  // 1 copied, 2 blended
            int32_t last = 0;
            for (uint32_t i = f.rowRuns[size_t(y)]; i < f.rowRuns[size_t(y) + 1]; ++i) {
                const platform::FrameCacheData::Run& r = f.runs[i];
                ASSERT_LE(last, r.begin) << "runs in order, apart: row " << y;
                ASSERT_LT(r.begin, r.end);
                ASSERT_LE(r.end, w);
                for (int32_t x = r.begin; x < r.end; ++x) covered[size_t(x)] = r.opaque ? 1 : 2;
                last = r.end;
            }
            for (int x = 0; x < w; ++x) {
                uint32_t p = f.pixels[size_t(y) * w + size_t(x)];
                ASSERT_EQ(p, MixedPixel(x, y, h)) << x << "," << y;
                uint32_t alpha = 0;
                ASSERT_TRUE(platform::ReadAlpha(c, x, y, &alpha));
                EXPECT_EQ(alpha, p >> 24);
                // Skipped pixels are transparent, copied ones opaque.
                const uint32_t kAlphaOf[3] = {0, 255, p >> 24};
                EXPECT_EQ(p >> 24, kAlphaOf[covered[size_t(x)]]) << x << "," << y;
            }
            if (y == 0) {
                EXPECT_EQ(f.rowRuns[1], 0u) << "a transparent row has no runs";
            }
            if (y == h - 1) {
                EXPECT_EQ(f.rowRuns[size_t(h)] - f.rowRuns[size_t(h) - 1], 1u);
                EXPECT_TRUE(f.runs.back().opaque) << "an opaque row is one copy";
            }
            if (y == 1) {
                // Columns 0-9 copied, 12-21 skipped, 22-29 blended, 30-39 copied.
                EXPECT_EQ(covered[5], 1);
                EXPECT_EQ(covered[15], 0);
                EXPECT_EQ(covered[23], 2) << "a short opaque stretch is blended with its neighbours";
                EXPECT_EQ(covered[28], 2) << "a short transparent stretch too";
                EXPECT_EQ(covered[35], 1);
            }
        }
        uint32_t alpha = 0;
        for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{w, 0}, POINT{0, h}})
            EXPECT_FALSE(platform::ReadAlpha(c, p.x, p.y, &alpha)) << p.x << "," << p.y;
    }
    EXPECT_EQ(platform::LiveObjects(), live + 1) << "the copy released";
    platform::Bitmap opaque = MakeBitmap(9, 3, [](int, int) { return 0xFF102030u; });
    platform::FrameCache c = render::MakeFrameCache(opaque);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c.get()->opaque);
    EXPECT_FALSE(render::MakeFrameCache(platform::Bitmap())) << "no pixels, no copy";
}

// Frame positions around a 50 x 30 buffer for a 40 x 12 frame.
struct Placement {
    int32_t left, top;
    const char* what;
};
const Placement kPlacements[] = {
    {5, 9, "inside"},
    {0, 0, "at the origin"},
    {10, 18, "touching the bottom right corner"},
    {-7, 4, "across the left edge"},
    {4, -5, "across the top edge"},
    {20, 4, "across the right edge"},
    {4, 25, "across the bottom edge"},
    {-15, -6, "across the top left corner"},
    {30, 22, "across the bottom right corner"},
    {-39, 3, "one column inside, on the left"},
    {49, 3, "one column inside, on the right"},
    {3, -11, "one row inside, at the top"},
    {3, 29, "one row inside, at the bottom"},
    {-5, -3, "wider and higher than the buffer"},
    {-40, 3, "touching the left edge from outside"},
    {50, 3, "touching the right edge from outside"},
    {3, -12, "touching the top edge from outside"},
    {3, 30, "touching the bottom edge from outside"},
    {INT32_MIN, INT32_MIN, "at the most negative position"},
    {INT32_MAX, INT32_MAX, "at the most positive position"},
    {INT32_MAX - 20, 3, "right edge beyond 2^31"},
    {INT32_MIN + 20, 3, "far left, its right edge still negative"},
};

TEST(DrawFrame, ClipsAtEveryEdge) {
    const int fw = 40, fh = 12;
    platform::Bitmap b = MakeBitmap(fw, fh, [&](int x, int y) { return MixedPixel(x, y, fh); });
    // A second frame wider than the buffer, so that placements can cover it.
    platform::Bitmap wide = MakeBitmap(60, 36, [](int x, int y) { return MixedPixel(x, y, 36); });
    platform::FrameCache c = render::MakeFrameCache(b), cw = render::MakeFrameCache(wide);
    ASSERT_TRUE(c && cw);
    for (const Placement& p : kPlacements)
        for (const platform::FrameCacheData* f : {c.get(), cw.get()}) {
            // Under the frame lies a pattern, so that a blend over the wrong
            // pixel shows.
            Buffer buf(50, 30, 0);
            auto under = [](int x, int y) { return 0xFF000000u | uint32_t(x * 5) << 16 | uint32_t(y * 8) << 8 | 0x40u; };
            for (int y = 0; y < buf.height; ++y)
                for (int x = 0; x < buf.width; ++x) buf.At(x, y) = under(x, y);
            render::DrawFrame(buf.px.data(), buf.width, buf.height, *f, p.left, p.top);
            ExpectPixels(buf, [&](int x, int y) {
                uint32_t s = 0;
                if (!FrameAt(*f, p.left, p.top, x, y, &s)) return Expect{under(x, y), 0};
                return Over(under(x, y), s);
            }, std::string(p.what) + (f == cw.get() ? ", wide frame" : ""));
        }
}

TEST(FillAndDrawBackground, FillsOnlyWhatTheBackgroundLeavesToShow) {
    // An opaque background, one with transparent corners and soft edges as a
    // shaped skin has, and one faded throughout.
    auto opaque = [](int x, int y) { return 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 4) << 8 | 0x11u; };
    auto shaped = [&](int x, int y) {
        uint32_t p = opaque(x, y);
        int dx = std::min(x, 49 - x), dy = std::min(y, 29 - y);
        if (dx + dy < 4) return p & 0x00FFFFFFu;             // corners cut away
        if (dx == 0 || dy == 0) return (p & 0x00FFFFFFu) | 0x80000000u;  // soft rim
        return p;
    };
    auto faded = [&](int x, int y) { return (opaque(x, y) & 0x00FFFFFFu) | 0xC0000000u; };
    platform::Bitmap pictures[] = {MakeBitmap(50, 30, opaque), MakeBitmap(50, 30, shaped),
                                   MakeBitmap(50, 30, faded), MakeBitmap(23, 9, shaped),
                                   MakeBitmap(70, 44, opaque)};
    struct Case {
        int picture;  // -1 none
        int32_t left, top;
        const char* what;
    };
    const Case cases[] = {
        {-1, 0, 0, "no background"},
        {0, 0, 0, "opaque, covering the buffer"},
        {1, 0, 0, "shaped, covering the buffer"},
        {2, 0, 0, "faded throughout"},
        {0, 7, 5, "opaque, leaving a strip on the left and at the top"},
        {0, -7, -5, "opaque, leaving a strip on the right and at the bottom"},
        {1, 12, 8, "shaped, smaller than the buffer"},
        {3, 13, 11, "small, in the middle"},
        {3, -20, -7, "small, across the top left corner"},
        {3, 40, 25, "small, across the bottom right corner"},
        {4, -10, -7, "larger than the buffer"},
        {4, 60, 0, "beyond the right edge"},
        {4, 0, -44, "above the buffer"},
        {4, INT32_MIN, INT32_MAX, "at the edges of the 32-bit plane"},
    };
    for (const Case& k : cases) {
        platform::FrameCache c;
        if (k.picture >= 0) c = render::MakeFrameCache(pictures[k.picture]);
        Buffer buf(50, 30, 0xDEADBEEF);
        render::FillAndDrawBackground(buf.px.data(), buf.width, buf.height, kFill, c.get(), k.left,
                                      k.top);
        ExpectPixels(buf, [&](int x, int y) {
            uint32_t s = 0;
            if (!c || !FrameAt(*c.get(), k.left, k.top, x, y, &s)) return Expect{kFill, 0};
            return Over(kFill, s);
        }, k.what);
    }
}

// ---------------------------------------------------------------------------
// On real windows, through the exports.

using ts::Add;
using ts::LayerArgs;

// The buffer as the window procedure paints it, through GDI+'s reading of
// the BackBuffer bitmap.
Buffer ReadBuffer(HWND w) {
    core::TSkinor& ui = ts::UI(w);
    Buffer b(render::CanvasOf(ui).BufWidth, render::CanvasOf(ui).BufHeight, 0);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) b.At(x, y) = ts::BufferPixel(w, x, y);
    return b;
}

// The composition as GDI+ makes it: the fill, then every visible element's
// frame through a cached bitmap, at its position, lowest first.
Buffer GdiplusComposition(HWND w) {
    core::TSkinor& ui = ts::UI(w);
    Gdiplus::GpBitmap* buffer = nullptr;
    Gdiplus::GpGraphics* g = nullptr;
    Gdiplus::GpSolidFill* brush = nullptr;
    gdi::GdipCreateBitmapFromScan0(render::CanvasOf(ui).BufWidth, render::CanvasOf(ui).BufHeight, 0, PixelFormat32bppARGB, nullptr, &buffer);
    gdi::GdipGetImageGraphicsContext(reinterpret_cast<Gdiplus::GpImage*>(buffer), &g);
    gdi::GdipCreateSolidFill(core::ColorRefToArgb(ui.BackColor, 255), &brush);
    gdi::GdipFillRectangleI(g, brush, 0, 0, render::CanvasOf(ui).BufWidth, render::CanvasOf(ui).BufHeight);
    auto draw = [&](const core::TGPImgRec& e) {
        const render::ElementFrames* fr = render::FramesOf(ui, e);
        if (!e.Visible || !fr || !fr->FrameBitmap) return;
        Gdiplus::GpCachedBitmap* c = nullptr;
        gdi::GdipCreateCachedBitmap(fr->FrameBitmap.get(), g, &c);
        gdi::GdipDrawCachedBitmap(g, c, e.Left + fr->Covered.left, e.Top + fr->Covered.top);
        gdi::GdipDeleteCachedBitmap(c);
    };
    draw(ui.Background);
    for (const core::TGPImgRec& l : ui.Layers) draw(l);
    Buffer b(render::CanvasOf(ui).BufWidth, render::CanvasOf(ui).BufHeight, 0);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            Gdiplus::ARGB v = 0;
            gdi::GdipBitmapGetPixel(buffer, x, y, &v);
            b.At(x, y) = v;
        }
    gdi::GdipDeleteBrush(brush);
    gdi::GdipDeleteGraphics(g);
    gdi::GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(buffer));
    return b;
}

struct Pictures {
    std::string mixed;   // 40 x 12, MixedPixel
    std::string shaped;  // 80 x 60: transparent corners, soft rim, opaque inside
    std::string solid[4];  // 20 x 10, one colour at alpha 1, 128, 254 and 255
    std::string under;   // 30 x 30, opaque
    std::string dotted;  // 12 x 12 with alpha 0, 1 and 255 stripes for hit testing
    std::string missing; // a file that does not exist
};

constexpr uint8_t kAlphas[4] = {1, 128, 254, 255};
constexpr uint32_t kSolidRgb = 0x00E01890;
constexpr uint32_t kUnder = 0xFF20A0F0;

const Pictures& P() {
    static Pictures p = [] {
        Pictures q;
        q.mixed = ts::WritePng("mixed.png", 40, 12, [](int x, int y) { return MixedPixel(x, y, 12); });
        q.shaped = ts::WritePng("shaped.png", 80, 60, [](int x, int y) {
            int dx = std::min(x, 79 - x), dy = std::min(y, 59 - y);
            uint32_t rgb = uint32_t(x * 3) << 16 | uint32_t(y * 4) << 8 | 0x60u;
            if (dx + dy < 6) return rgb;
            if (dx < 2 || dy < 2) return rgb | 0x90000000u;
            return rgb | 0xFF000000u;
        });
        for (int i = 0; i < 4; ++i)
            q.solid[i] = ts::WritePng("solid" + std::to_string(i) + ".png", 20, 10,
                                      [i](int, int) { return uint32_t(kAlphas[i]) << 24 | kSolidRgb; });
        q.under = ts::WritePng("under.png", 30, 30, [](int, int) { return kUnder; });
        q.dotted = ts::WritePng("dotted.png", 12, 12, [](int x, int y) -> uint32_t {
            if (x < 4) return 0x00FFFFFF;        // transparent
            if (x < 8) return y < 6 ? 0x01FF0000 : 0x00FF0000;  // alpha 1 above, 0 below
            return 0xFF00FF00;                   // opaque
        });
        q.missing = ts::TempPath("missing.png");
        return q;
    }();
    return p;
}

class Compose : public ts::AttachedWindowTest {
protected:
    Compose() : AttachedWindowTest(60, 40, kFillRef) {}
    void SetUp() override {
        P();
        AttachedWindowTest::SetUp();
    }
};

TEST_F(Compose, PartlyTransparentFramesOverTheFillAndOverLowerLayers) {
    // Left column over the fill; right column over an opaque lower layer.
    ASSERT_EQ(Add(*w, {.file = P().under.c_str(), .left = 30, .top = 0}), 0);
    for (int i = 0; i < 4; ++i) {
        ASSERT_GE(Add(*w, {.file = P().solid[i].c_str(), .left = 0, .top = i * 10}), 0);
        ASSERT_GE(Add(*w, {.file = P().solid[i].c_str(), .left = 35, .top = i * 7}), 0);
    }
    ASSERT_EQ(ApplyChanges(*w), 1);
    for (int i = 0; i < 4; ++i) {
        uint32_t s = ts::FramePixel(*w, 1 + 2 * i, 10, 5);
        ASSERT_EQ(s >> 24, kAlphas[i]) << "the frame keeps the picture's alpha";
        Expect fill = Over(kFill, s), lower = Over(kUnder, s);
        EXPECT_ARGB(ts::BufferPixel(*w, 10, i * 10 + 5), fill.value, fill.tolerance)
            << "alpha " << int(kAlphas[i]) << " over the fill";
        EXPECT_ARGB(ts::BufferPixel(*w, 45, i * 7 + 3), lower.value, lower.tolerance)
            << "alpha " << int(kAlphas[i]) << " over a lower layer";
    }
    EXPECT_EQ(ts::BufferPixel(*w, 25, 5), kFill);
    EXPECT_EQ(ts::BufferPixel(*w, 31, 29), kUnder);
}

// Scenes composed by ApplyChanges and by GDI+ itself agree within one level.
TEST_F(Compose, ScenesAgreeWithGdiplusComposition) {
    struct Scene {
        const char* what;
        std::function<void(HWND)> build;
    };
    const Scene scenes[] = {
        {"layers over the fill",
         [](HWND h) {
             Add(h, {.file = P().mixed.c_str(), .left = -9, .top = -3});
             Add(h, {.file = P().mixed.c_str(), .left = 30, .top = 32});
             Add(h, {.file = P().under.c_str(), .left = 10, .top = 5, .alpha = 0.5f});
             Add(h, {.file = P().mixed.c_str(), .left = 5, .top = 10, .alpha = 0.7f});
         }},
        {"shaped background, stacked partial layers",
         [](HWND h) {
             SetBGImage(h, P().shaped.c_str(), -10, -10, 0, 0, core::smNatural, 1, 1.0f, nullptr);
             for (int i = 0; i < 4; ++i) Add(h, {.file = P().solid[i].c_str(), .left = 8 + i * 5, .top = 6 + i * 4});
             Add(h, {.file = P().mixed.c_str(), .left = 25, .top = 20, .alpha = 0.5f});
         }},
        {"background smaller than the buffer, stretched and faded",
         [](HWND h) {
             SetBGImage(h, P().shaped.c_str(), 7, 5, 40, 25, core::smStretch, 1, 0.75f, nullptr);
             Add(h, {.file = P().mixed.c_str(), .left = 40, .top = 30});
         }},
        {"hidden background and hidden layers",
         [](HWND h) {
             SetBGImage(h, P().shaped.c_str(), 0, 0, 0, 0, core::smNatural, 0, 1.0f, nullptr);
             Add(h, {.file = P().under.c_str(), .left = 2, .top = 2, .visible = 0});
             Add(h, {.file = P().mixed.c_str(), .left = 1, .top = 20});
             Add(h, {.file = P().solid[1].c_str(), .left = 5, .top = 5, .visible = 0});
         }},
        {"layers without pixels or beyond every edge",
         [](HWND h) {
             Add(h, {.left = 3, .top = 3, .width = 0, .height = 10});
             Add(h, {.file = P().missing.c_str(), .left = 4, .top = 4});
             Add(h, {.file = P().mixed.c_str(), .left = 60, .top = 0});
             Add(h, {.file = P().mixed.c_str(), .left = -40, .top = 0});
             Add(h, {.file = P().mixed.c_str(), .left = 0, .top = 40});
             Add(h, {.file = P().mixed.c_str(), .left = 0, .top = -12});
             Add(h, {.file = P().solid[2].c_str(), .left = 50, .top = 35});
         }},
    };
    for (const Scene& s : scenes) {
        TestWindow win(60, 40);
        ASSERT_EQ(AttachSkinor(win, 0, 0x00F0E0D0), 1);
        s.build(win);
        ASSERT_EQ(ApplyChanges(win), 1) << s.what;
        Buffer ours = ReadBuffer(win), theirs = GdiplusComposition(win);
        ExpectPixels(ours, [&](int x, int y) { return Expect{theirs.At(x, y), 1}; }, s.what);
        // Once more from the frame caches made by the first composition.
        ASSERT_EQ(ApplyChanges(win), 1);
        Buffer again = ReadBuffer(win);
        ExpectPixels(again, [&](int x, int y) { return Expect{ours.At(x, y), 0}; },
                     std::string(s.what) + ", composed again");
        DetachSkinor(win);
    }
}

// What WM_ERASEBKGND paints into a 32-bit memory DC of the given size, with
// its viewport and window origins and a clip region (device coordinates;
// none for an empty list) set first.
struct PaintSetup {
    int width, height;
    POINT viewportOrg, windowOrg;
    std::vector<RECT> clip;
};
ts::Capture PaintInto(HWND wnd, const PaintSetup& p) {
    ts::Capture c;
    c.width = p.width;
    c.height = p.height;
    platform::DibSection dib = platform::CreateDibSection(p.width, p.height);
    if (!dib) {
        ADD_FAILURE() << "no DIB section for " << p.width << "x" << p.height;
        return c;
    }
    HDC dc = dib.DC();
    uint32_t* px = dib.Bits();
    std::fill(px, px + size_t(p.width) * size_t(p.height), kPrefill);
    ::SetViewportOrgEx(dc, p.viewportOrg.x, p.viewportOrg.y, nullptr);
    ::SetWindowOrgEx(dc, p.windowOrg.x, p.windowOrg.y, nullptr);
    if (!p.clip.empty()) {
        HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : p.clip) {
            HRGN one = ::CreateRectRgnIndirect(&r);
            ::CombineRgn(rgn, rgn, one, RGN_OR);
            ::DeleteObject(one);
        }
        ::SelectClipRgn(dc, rgn);
        ::DeleteObject(rgn);
    }
    LRESULT result = ::SendMessageA(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(result, 0);
    ::GdiFlush();
    c.pixels.assign(px, px + size_t(p.width) * size_t(p.height));
    return c;
}

bool InClip(const PaintSetup& p, int x, int y) {
    if (p.clip.empty()) return true;
    POINT pt{x, y};
    for (const RECT& r : p.clip)
        if (::PtInRect(&r, pt)) return true;
    return false;
}

const PaintSetup kPaints[] = {
    {60, 40, {0, 0}, {0, 0}, {}},
    {90, 70, {0, 0}, {0, 0}, {}},            // larger than the buffer
    {90, 70, {7, 3}, {0, 0}, {}},            // viewport origin
    {90, 70, {0, 0}, {-11, -4}, {}},         // window origin
    {50, 30, {-6, -9}, {0, 0}, {}},          // origin off the top left
    {90, 70, {5, 5}, {0, 0}, {{10, 10, 30, 25}}},
    {90, 70, {0, 0}, {0, 0}, {{0, 0, 12, 70}, {40, 20, 90, 33}}},  // two pieces
    {90, 70, {3, 2}, {2, 1}, {{62, 0, 90, 70}}},  // only beyond the buffer: nothing
};

TEST_F(Compose, ComposedBufferPaintsItsPixelsThroughClipAndOrigins) {
    ASSERT_EQ(SetBGImage(*w, P().shaped.c_str(), -10, -10, 0, 0, core::smNatural, 1, 1.0f, nullptr), 1);
    ASSERT_EQ(Add(*w, {.file = P().mixed.c_str(), .left = 20, .top = 15}), 0);
    ASSERT_EQ(ApplyChanges(*w), 1);
    Buffer buf = ReadBuffer(*w);
    ASSERT_EQ(buf.width, 60);
    for (const PaintSetup& p : kPaints) {
        ts::Capture c = PaintInto(*w, p);
        // Device pixel (x, y) shows buffer pixel (x - dx, y - dy).
        int dx = p.viewportOrg.x - p.windowOrg.x, dy = p.viewportOrg.y - p.windowOrg.y;
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                int bx = x - dx, by = y - dy;
                bool painted = InClip(p, x, y) && bx >= 0 && by >= 0 && bx < buf.width && by < buf.height;
                uint32_t expected = painted ? buf.At(bx, by) & 0xFFFFFF : kPrefill;
                if ((c.At(x, y) & 0xFFFFFF) != expected && wrong++ < 4)
                    ADD_FAILURE() << "paint " << p.width << "x" << p.height << " origin " << dx << ","
                                  << dy << " clip " << p.clip.size() << ": at " << x << "," << y
                                  << std::hex << " 0x" << c.At(x, y) << ", expected 0x" << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Compose, WindowLargerThanItsBufferPaintsTheBufferAlone) {
    ASSERT_EQ(Add(*w, {.file = P().mixed.c_str(), .left = 30, .top = 30}), 0);
    ASSERT_EQ(ApplyChanges(*w), 1);
    // The window grows while its own procedure is in place, so the skin sees
    // no WM_SIZE and keeps its 60 x 40 buffer.
    LONG skin = ::GetWindowLongA(*w, GWL_WNDPROC);
    ::SetWindowLongA(*w, GWL_WNDPROC, reinterpret_cast<LONG>(ts::TestWindowProc()));
    ::SetWindowPos(*w, nullptr, 0, 0, 100, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowLongA(*w, GWL_WNDPROC, skin);
    ASSERT_EQ(render::CanvasOf(ts::UI(*w)).BufWidth, 60);
    ASSERT_EQ(ApplyChanges(*w), 1);
    Buffer buf = ReadBuffer(*w);
    ts::Capture c = ts::PaintErase(*w, 100, 80, kPrefill);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            uint32_t expected = x < 60 && y < 40 ? buf.At(x, y) & 0xFFFFFF : kPrefill;
            ASSERT_EQ(c.At(x, y) & 0xFFFFFF, expected) << x << "," << y;
        }
}

// Every way to a buffer that was made and not composed yet; it paints nothing.
TEST_F(Compose, UncomposedBufferPaintsNothing) {
    struct Way {
        const char* what;
        std::function<void(HWND)> make;
    };
    const Way ways[] = {
        {"SetBGImage without a file", [](HWND h) { SetBGImage(h, "", 0, 0, 10, 10, 0, 1, 1.0f, nullptr); }},
        {"SetBGImage", [](HWND h) { SetBGImage(h, P().shaped.c_str(), 0, 0, 0, 0, 0, 1, 1.0f, nullptr); }},
        {"AddImgToLayers", [](HWND h) { Add(h, {.file = P().mixed.c_str(), .left = 1, .top = 1}); }},
        {"SetImgBounds", [](HWND h) { SetImgBounds(h, 0, 2, 2, 30, 10, 0, 0, 0, core::smStretch, 0); }},
    };
    ASSERT_EQ(Add(*w, {.file = P().mixed.c_str(), .left = 0, .top = 0}), 0);
    for (const Way& way : ways) {
        ASSERT_EQ(ApplyChanges(*w), 1);
        ts::Capture composed = ts::PaintErase(*w, 60, 40, kPrefill);
        EXPECT_EQ(composed.At(59, 39) & 0xFFFFFF, ts::BufferPixel(*w, 59, 39) & 0xFFFFFF)
            << way.what << ": composed first";
        way.make(*w);
        ASSERT_TRUE(render::CanvasOf(ts::UI(*w)).BackBuffer) << way.what;
        for (const PaintSetup& p : kPaints) {
            ts::Capture c = PaintInto(*w, p);
            int touched = 0;
            for (uint32_t v : c.pixels) touched += v != kPrefill;
            EXPECT_EQ(touched, 0) << way.what << ": paint " << p.width << "x" << p.height;
        }
    }
}

// A buffer made for a window without pixels: made, so ApplyChanges is true,
// and it draws and paints nothing.
TEST_F(Compose, BufferWithoutPixelsComposesToNothing) {
    struct Size {
        int width, height;
    };
    for (Size s : {Size{0, 0}, Size{0, 30}, Size{50, 0}, Size{40000, 40000}}) {
        TestWindow win(s.width, s.height, false);
        ASSERT_EQ(AttachSkinor(win, 0, kFillRef), 1);
        EXPECT_EQ(ApplyChanges(win), 0) << "no buffer yet";
        ASSERT_EQ(SetBGImage(win, "", 0, 0, 0, 0, 0, 1, 1.0f, nullptr), 1);
        ASSERT_GE(Add(win, {.file = P().mixed.c_str()}), 0);
        RECT r{};
        ::GetWindowRect(win, &r);
        bool empty = int64_t(r.right - r.left) * (r.bottom - r.top) * 4 > INT32_MAX ||
                     r.right == r.left || r.bottom == r.top;
        ASSERT_TRUE(empty) << "the window got " << r.right - r.left << "x" << r.bottom - r.top;
        EXPECT_FALSE(render::CanvasOf(ts::UI(win)).BackBuffer) << s.width << "x" << s.height;
        EXPECT_EQ(ApplyChanges(win), 1) << s.width << "x" << s.height;
        EXPECT_EQ(ts::BufferPixel(win, 0, 0), 0xDEADBEEFu) << "nothing to read";
        ts::Capture c = ts::PaintErase(win, 20, 20, kPrefill);
        for (uint32_t v : c.pixels) ASSERT_EQ(v, kPrefill) << s.width << "x" << s.height;
        DetachSkinor(win);
    }
}

TEST_F(Compose, CompositionAndPaintingKeepNoObjectsButFrameCopies) {
    ASSERT_EQ(SetBGImage(*w, P().shaped.c_str(), 0, 0, 0, 0, 0, 1, 1.0f, nullptr), 1);
    ASSERT_EQ(Add(*w, {.file = P().mixed.c_str()}), 0);
    ASSERT_EQ(Add(*w, {.file = P().mixed.c_str(), .visible = 0}), 1);
    int built = platform::LiveObjects();
    ASSERT_EQ(ApplyChanges(*w), 1);
    EXPECT_EQ(platform::LiveObjects(), built + 2) << "one frame cache per visible element";
    EXPECT_FALSE(ts::Frames(*w, 1)->FrameCache) << "none for the hidden layer";
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ApplyChanges(*w), 1);
        ts::PaintErase(*w, 60, 40);
        PaintInto(*w, kPaints[5]);
    }
    EXPECT_EQ(platform::LiveObjects(), built + 2);
    ::SetWindowPos(*w, nullptr, 0, 0, 70, 45, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(render::CanvasOf(ts::UI(*w)).BufWidth, 70);
    EXPECT_EQ(platform::LiveObjects(), built + 2) << "a new buffer, copies made anew";
}

// HitTest reads alpha from the frame cache once there is one, and from the
// frame itself before; both give the same answers, and a re-rendered frame
// is read, not the copy of the old one.
TEST_F(Compose, HitTestReadsTheSameAlphaFromTheFrameCache) {
    ASSERT_EQ(Add(*w, {.file = P().under.c_str(), .left = 0, .top = 0}), 0);
    ASSERT_EQ(Add(*w, {.file = P().dotted.c_str(), .left = 10, .top = 10}), 1);
    struct Probe {
        POINT at;
        int32_t expect;
    };
    const Probe probes[] = {
        {{12, 12}, 0},  // transparent: the layer below
        {{15, 12}, 1},  // alpha 1
        {{15, 19}, 0},  // alpha 0
        {{20, 20}, 1},  // opaque
        {{21, 21}, 1},  // the last pixel
        {{22, 12}, 0},  // just right of the frame
        {{35, 12}, -1}, // beyond both
    };
    auto check = [&](const char* when) {
        for (const Probe& p : probes)
            EXPECT_EQ(input::HitTest(ts::UI(*w), p.at), p.expect) << when << " at " << p.at.x << "," << p.at.y;
    };
    ASSERT_FALSE(ts::Frames(*w, 1)->FrameCache);
    check("from the frame");
    ASSERT_EQ(ApplyChanges(*w), 1);
    ASSERT_TRUE(ts::Frames(*w, 1)->FrameCache);
    check("from the copy");
    // Faded to nothing and rendered again: the copy is gone with the old frame.
    ASSERT_EQ(SetImgAlpha(*w, 1, 0.0f), 1);
    EXPECT_FALSE(ts::Frames(*w, 1)->FrameCache);
    EXPECT_EQ(input::HitTest(ts::UI(*w), POINT{20, 20}), 0) << "the new frame, before composing";
    ASSERT_EQ(ApplyChanges(*w), 1);
    EXPECT_EQ(input::HitTest(ts::UI(*w), POINT{20, 20}), 0) << "the new frame's copy";
}


// ---------------------------------------------------------------------------
// Elements the window shows only part of: only that part is rendered, and
// what shows is what a render of the whole frame gives there.

class PartlyShown : public ts::TeardownChecked {
public:
    static constexpr int kW = 300, kH = 220;  // the element
    static const std::string& Soft() {        // an ellipse with a soft alpha edge
        static const std::string p = ts::WritePng("part-soft.png", 37, 29, [](int x, int y) {
            double dx = (x - 18) / 18.0, dy = (y - 14) / 14.0, d = std::sqrt(dx * dx + dy * dy);
            uint32_t a = d >= 1 ? 0 : d < 0.6 ? 255 : uint32_t((1 - d) / 0.4 * 255);
            return a << 24 | uint32_t(x * 7) << 16 | uint32_t(y * 8) << 8 | 0x40;
        });
        return p;
    }
    static const std::string& Checker() {  // opaque and transparent squares, at its own size
        static const std::string p = ts::WritePng("part-checker.png", kW, kH, [](int x, int y) {
            return ((x / 9 + y / 7) % 3) ? 0xFF000000u | uint32_t(x) << 8 | uint32_t(y) : 0u;
        });
        return p;
    }
    struct Look {
        const char* name;
        const std::string& (*file)();
        uint8_t mode;
        float alpha;
        int caption;  // 0 none, 1 GDI+, 2 GDI
    };
    static void Dress(HWND w, const Look& k, int32_t index) {
        static const core::TCaptionColor colors[8] = {
            {0x00FFFFFF, 255, {}}, {0x0000FFFF, 255, {}}, {0x00C0C0C0, 255, {}}, {0x00808080, 200, {}},
            {0x00FFFFFF, 255, {}}, {0x0000FFFF, 255, {}}, {0x00C0C0C0, 255, {}}, {0x00808080, 200, {}}};
        if (k.caption) {
            ASSERT_EQ(SetImgText(w, index, "Wide caption Wg", 10, 60, 280, 100, 1, 1,
                                 "Liberation Sans", 30.0f, 1, colors, uint8_t(k.caption == 2)),
                      1);
        }
    }
    static int32_t AddLook(HWND w, const Look& k, int left, int top, int margin = 0) {
        return ts::Add(w, {.file = k.file().c_str(), .left = left, .top = top, .width = kW,
                           .height = kH, .hitMargin = margin, .mode = k.mode, .alpha = k.alpha});
    }
    // The whole frame, rendered in a window that shows all of it.
    static std::vector<uint32_t> WholeFrame(const Look& k) {
        TestWindow big(kW + 10, kH + 10);
        EXPECT_EQ(AttachSkinor(big, 1, kFillRef), 1);
        int32_t i = AddLook(big, k, 0, 0);
        Dress(big, k, i);
        std::vector<uint32_t> px(size_t(kW) * kH);
        EXPECT_EQ(ts::FrameWidth(big, i), unsigned(kW));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) px[size_t(y) * kW + x] = ts::FramePixel(big, i, x, y);
        DetachSkinor(big);
        return px;
    }
    // Every pixel of the w x h buffer against the whole frame at (left, top)
    // over the fill; the frame holds no more than the part the window shows.
    static void ExpectShown(HWND wnd, int w, int h, const std::vector<uint32_t>& whole, int left,
                            int top, const char* when) {
        SCOPED_TRACE(::testing::Message() << when << " at " << left << "," << top);
        const render::ElementFrames& fr = *ts::Frames(wnd, 0);
        const int shownW = std::min(w, left + kW) - std::max(0, left);
        const int shownH = std::min(h, top + kH) - std::max(0, top);
        EXPECT_EQ(platform::ImageWidth(fr.FrameBitmap), unsigned(shownW)) << "only what shows";
        EXPECT_EQ(platform::ImageHeight(fr.FrameBitmap), unsigned(shownH));
        int bad = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int fx = x - left, fy = y - top;
                uint32_t expect = fx >= 0 && fy >= 0 && fx < kW && fy < kH
                                      ? render::BlendOver(kFill, whole[size_t(fy) * kW + fx])
                                      : kFill;
                uint32_t got = ts::BufferPixel(wnd, x, y);
                if (bad < 5 && !ts::ArgbNear("", "", "", got, expect, 1)) {
                    ++bad;
                    EXPECT_ARGB(got, expect, 1) << "buffer pixel " << x << "," << y;
                }
            }
        // Frame pixels outside the rendered part are rendered to be read.
        for (POINT p : {POINT{0, 0}, POINT{kW - 1, kH - 1}, POINT{kW / 2, kH / 3}, POINT{7, kH - 9}})
            EXPECT_ARGB(ts::FramePixel(wnd, 0, p.x, p.y), whole[size_t(p.y) * kW + p.x], 1)
                << "frame pixel " << p.x << "," << p.y;
    }
};

constexpr PartlyShown::Look kLooks[] = {
    {"stretched, soft alpha", &PartlyShown::Soft, core::smStretch, 1.0f, 0},
    {"stretched, faded, GDI+ caption", &PartlyShown::Soft, core::smStretch, 0.6f, 1},
    {"stretched, GDI caption", &PartlyShown::Soft, core::smStretch, 1.0f, 2},
    {"at its own size, copied", &PartlyShown::Checker, core::smNatural, 1.0f, 0},
    {"at its own size, GDI+ caption", &PartlyShown::Checker, core::smNatural, 1.0f, 1},
};

// Shown in part, moved (each move uncovers another part), then the window
// grown so that its buffer shows more.
TEST_F(PartlyShown, ComposesWhatTheWholeFrameGivesAfterMovesAndResizes) {
    const POINT places[] = {{-90, -70}, {-150, 10}, {40, 30}, {-200, -150}, {-20, -5}};
    for (const Look& k : kLooks) {
        SCOPED_TRACE(k.name);
        const std::vector<uint32_t> whole = WholeFrame(k);
        TestWindow win(120, 90);
        ASSERT_EQ(AttachSkinor(win, 1, kFillRef), 1);
        ASSERT_EQ(AddLook(win, k, places[0].x, places[0].y), 0);
        Dress(win, k, 0);
        ASSERT_EQ(ApplyChanges(win), 1);
        ExpectShown(win, 120, 90, whole, places[0].x, places[0].y, "added");
        for (POINT p : places) {
            ASSERT_EQ(SetImgPosition(win, 0, p.x, p.y), 1);
            ASSERT_EQ(ApplyChanges(win), 1);
            ExpectShown(win, 120, 90, whole, p.x, p.y, "moved");
        }
        ASSERT_TRUE(::SetWindowPos(win, nullptr, 0, 0, 230, 170, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
        ts::Pump();
        ASSERT_EQ(render::CanvasOf(ts::UI(win)).BufWidth, 230);
        ExpectShown(win, 230, 170, whole, places[4].x, places[4].y, "window grown");
        DetachSkinor(win);
    }
}

// Hit testing of an alpha picture partly outside the window: the samples its
// hit margin moves outside the rendered part answer as the whole frame does.
TEST_F(PartlyShown, HitTestingSamplesTheWholeFrame) {
    const Look& k = kLooks[0];
    const std::vector<uint32_t> whole = WholeFrame(k);
    TestWindow win(120, 90);
    ASSERT_EQ(AttachSkinor(win, 1, kFillRef), 1);
    // A margin of 2 picture pixels is 17 window pixels: the points left of
    // x = 17 sample frame pixels left of the window, which are not rendered.
    constexpr int kLeft = -40, kTop = -30, kMargin = 2;
    ASSERT_EQ(AddLook(win, k, kLeft, kTop, kMargin), 0);
    const RECT hit = input::HitRectangle({core::smStretch, core::ikImage, kMargin, kLeft, kTop, kW,
                                          kH, 37, 29});
    ASSERT_EQ(hit.left, kLeft + 17);
    for (const char* when : {"from the frame", "from its copy"}) {
        int claimed = 0;
        for (int y = 0; y < 90; y += 2)
            for (int x = 0; x < 120; x += 2) {
                POINT pt{x, y};
                int32_t expect = -1;
                if (::PtInRect(&hit, pt)) {
                    if (whole[size_t(y - hit.top) * kW + size_t(x - hit.left)] >> 24) expect = 0;
                }
                claimed += expect == 0;
                EXPECT_EQ(input::HitTest(ts::UI(win), pt), expect) << when << " at " << x << "," << y;
            }
        EXPECT_GT(claimed, 100) << "the test reaches the picture";
        ASSERT_EQ(ApplyChanges(win), 1);
    }
    DetachSkinor(win);
}


// A 6000 x 6000 stretch in a 160 x 120 window renders only what shows, and
// that is what GDI+ gives drawing the whole destination onto the window's
// pixels alone; moving it shows the part it uncovers alike.
TEST_F(PartlyShown, HugeStretchComposesWhatGdiplusDrawsOfIt) {
    const std::string& file = ts::WritePng("part-gradient.png", 64, 48, [](int x, int y) {
        return 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | uint32_t((x * y) & 0xFF);
    });
    std::wstring wide(file.begin(), file.end());
    platform::Bitmap picture = platform::CreateBitmapFromFile(wide.c_str());
    ASSERT_TRUE(picture);
    constexpr int kSize = 6000, kBufW = 160, kBufH = 120;
    TestWindow win(kBufW, kBufH);
    ASSERT_EQ(AttachSkinor(win, 1, kFillRef), 1);
    ASSERT_EQ(ts::Add(win, {.file = file.c_str(), .left = -2500, .top = -2700, .width = kSize,
                            .height = kSize, .mode = core::smStretch}),
              0);
    for (POINT at : {POINT{-2500, -2700}, POINT{-2437, -2650}, POINT{-5900, -10}}) {
        SCOPED_TRACE(::testing::Message() << at.x << "," << at.y);
        ASSERT_EQ(SetImgPosition(win, 0, at.x, at.y), 1);
        ASSERT_EQ(ApplyChanges(win), 1);
        const render::ElementFrames& fr = *ts::Frames(win, 0);
        EXPECT_LE(platform::ImageWidth(fr.FrameBitmap), unsigned(kBufW)) << "only what shows";
        EXPECT_LE(platform::ImageHeight(fr.FrameBitmap), unsigned(kBufH));
        platform::Bitmap ref = platform::CreateBlankBitmap(kBufW, kBufH);
        {
            platform::Graphics g = platform::GraphicsOnBitmap(ref);
            platform::SetInterpolationMode(g, platform::kInterpolationHighQualityBicubic);
            platform::DrawImageRectRect(g, picture, {float(at.x), float(at.y), kSize, kSize},
                                        {0, 0, 64, 48}, platform::ImageAttributes());
        }
        int bad = 0;
        for (int y = 0; y < kBufH; ++y)
            for (int x = 0; x < kBufW; ++x) {
                uint32_t px = 0;
                ASSERT_TRUE(platform::ReadPixel(ref, x, y, &px));
                const uint32_t expect = render::BlendOver(kFill, px), got = ts::BufferPixel(win, x, y);
                if (bad < 5 && !ts::ArgbNear("", "", "", got, expect, 1)) {
                    ++bad;
                    EXPECT_ARGB(got, expect, 1) << "buffer pixel " << x << "," << y;
                }
            }
    }
    DetachSkinor(win);
}

}  // namespace
