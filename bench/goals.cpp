// The scenes the speed goals are stated in: hover changes and clicks in
// windows from 500 x 360 to 3840 x 2160 with 12 to 5000 layers, the wizard's
// hover against the composition of only its changed rectangles, HitTest over
// 5000 layers against a loop over ready rectangles, startup of 200 layers
// from three files against its floor, a natural-size background, the state
// change of a 1000 x 1000 layer it has shown before, and memory per layer.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/exports.h"
#include "bench.h"
#include "core/registry.h"
#include "input/hit_index.h"
#include "render/compose.h"
#include "render/frame.h"
#include "render/kept.h"
#include "render/geometry.h"
#include "render/text_draw.h"

namespace bench {
namespace {

// Moves a file's last write time by one second, back and forth, so that the
// library's shared decode of the unchanged file no longer applies.
void MoveWriteTime(const std::string& path) {
    HANDLE f = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    FILETIME t{};
    if (::GetFileTime(f, nullptr, nullptr, &t)) {
        static bool forward = true;
        ULARGE_INTEGER u{{t.dwLowDateTime, t.dwHighDateTime}};
        u.QuadPart = forward ? u.QuadPart + 10000000ull : u.QuadPart - 10000000ull;
        forward = !forward;
        t.dwLowDateTime = u.LowPart;
        t.dwHighDateTime = u.HighPart;
        ::SetFileTime(f, nullptr, nullptr, &t);
    }
    ::CloseHandle(f);
}

struct SweepFiles {
    std::string bg, button, image, small;
};

const SweepFiles& Files() {
    static SweepFiles f;
    if (f.bg.empty()) {
        f.bg = BackgroundPicture("sweep-bg.png", 1024, 640);
        f.button = StripPicture("sweep-button.png", 120, 40, 4, 0x4060C0);
        f.image = SoftPicture("sweep-image.png", 28, 28, 0xC06040);
        f.small = StripPicture("sweep-small.png", 28, 28, 4, 0x40A060);
    }
    return f;
}

const core::TCaptionColor* Colors() {
    static const core::TCaptionColor c[8] = {
        {0x00FFFFFF, 255, {}}, {0x0000FFFF, 255, {}}, {0x00C0C0C0, 255, {}}, {0x00808080, 200, {}},
        {0x00FFFFFF, 255, {}}, {0x0000FFFF, 255, {}}, {0x00C0C0C0, 255, {}}, {0x00808080, 200, {}}};
    return c;
}

int32_t AddFile(HWND w, const std::string& file, int left, int top, int width, int height,
                uint8_t mode, uint8_t kind) {
    return AddImgToLayers(w, file.c_str(), left, top, width, height, 0, 0, 0, mode, kind, 1, 1,
                          1.0f, nullptr);
}

// A stretched background, the two 120 x 40 push buttons of the hover change
// at the top left (indexes 0 and 1, so that a hit test passes every layer
// above them), and 28 x 28 pictures and buttons in a grid below them, stacked
// a few pixels apart where the grid is full. Nothing but the background lies
// under the two buttons, so the work a hover change causes is the same in
// every scene.
Scene BuildSweep(int width, int height, int layers) {
    const SweepFiles& f = Files();
    Scene s;
    char name[64];
    std::snprintf(name, sizeof name, "%dx%d/%d", width, height, layers);
    s.name = name;
    s.width = width;
    s.height = height;
    s.wnd = CreateBenchWindow(0, 0, width, height);
    HWND w = s.wnd;
    AttachSkinor(w, 1, 0x00F0F0F0);
    SetBGImage(w, f.bg.c_str(), 0, 0, width, height, core::smStretch, 1, 1.0f, nullptr);
    s.buttonA = AddFile(w, f.button, 20, 10, 0, 0, core::smNatural, core::ikButton);
    s.buttonB = AddFile(w, f.button, 160, 10, 0, 0, core::smNatural, core::ikButton);
    SetImgText(w, s.buttonA, "Back", 0, 0, 120, 40, 1, 1, "Liberation Sans", 9, 0, Colors(), 0);
    SetImgText(w, s.buttonB, "Next", 0, 0, 120, 40, 1, 1, "Liberation Sans", 9, 0, Colors(), 0);
    s.pointA = {80, 30};
    s.pointB = {220, 30};
    const int top = 60, cols = std::max(1, (width - 4) / 32),
              rows = std::max(1, (height - top - 4) / 32), cells = cols * rows;
    for (int i = 0; i < layers - 2; ++i) {
        int cell = i % cells, shift = (i / cells) % 4;
        int x = (cell % cols) * 32 + 2 + shift, y = top + (cell / cols) * 32 + 2 + shift;
        if (i % 2 == 0)
            AddFile(w, f.image, x, y, 0, 0, core::smNatural, core::ikImage);
        else
            AddFile(w, f.small, x, y, 0, 0, core::smNatural, core::ikButton);
    }
    s.lowest = s.buttonA;
    s.lowestPoint = s.pointA;
    ApplyChanges(w);
    Settle(w);
    s.visibleElements = layers + 1;
    return s;
}

// The same composition limited to rectangles, as a plain loop over the ready
// frame caches: for each rectangle the fill, then every visible element that
// meets it, lowest first, blended pixel by pixel into the real back buffer.
void ComposeRects(core::TSkinor& ui, const std::vector<RECT>& rects) {
    platform::DibSection& px = render::CanvasOf(ui).BackPixels;
    uint32_t* buf = px.Bits();
    const int bw = px.Width(), bh = px.Height();
    const uint32_t fill = core::ColorRefToArgb(ui.BackColor, 255);
    auto draw = [&](const core::TGPImgRec& e, const RECT& r) {
        const platform::FrameCacheData* f = render::FramesOf(ui, e)->FrameCache.get();
        if (!e.Visible || !f) return;
        int x0 = std::max<int>(r.left, e.Left), x1 = std::min<int>(r.right, e.Left + f->width);
        int y0 = std::max<int>(r.top, e.Top), y1 = std::min<int>(r.bottom, e.Top + f->height);
        for (int y = y0; y < y1; ++y) {
            uint32_t* d = buf + size_t(y) * size_t(bw);
            const uint32_t* src = f->pixels.data() + size_t(y - e.Top) * size_t(f->width) - e.Left;
            for (int x = x0; x < x1; ++x) d[x] = render::BlendOver(d[x], src[x]);
        }
    };
    for (RECT r : rects) {
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, bw);
        r.bottom = std::min<LONG>(r.bottom, bh);
        for (int y = r.top; y < r.bottom; ++y)
            std::fill(buf + size_t(y) * size_t(bw) + r.left, buf + size_t(y) * size_t(bw) + r.right,
                      fill);
        draw(ui.Background, r);
        for (const core::TGPImgRec& l : ui.Layers) draw(l, r);
    }
}

// WM_ERASEBKGND on a window DC clipped to the rectangles, as Windows hands one
// over when only they are invalid.
struct ClippedErase {
    HWND wnd;
    HDC dc;
    explicit ClippedErase(HWND w, const std::vector<RECT>& rects) : wnd(w), dc(::GetDC(w)) {
        HRGN all = ::CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : rects) {
            HRGN one = ::CreateRectRgnIndirect(&r);
            ::CombineRgn(all, all, one, RGN_OR);
            ::DeleteObject(one);
        }
        ::SelectClipRgn(dc, all);
        ::DeleteObject(all);
    }
    ~ClippedErase() { ::ReleaseDC(wnd, dc); }
    void operator()() const {
        ::SendMessageA(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ::GdiFlush();
    }
};

// An element's current frame drawn as RenderLayer draws it, into a new frame
// bitmap, with or without its caption.
void DrawFirstFrame(const core::TGPImgRec& e, bool caption) {
    platform::Bitmap frame = platform::CreateBlankBitmap(e.Width, e.Height);
    platform::Graphics g = platform::GraphicsOnBitmap(frame);
    platform::SetInterpolationMode(g, platform::kInterpolationHighQualityBicubic);
    const platform::Bitmap& pic = *e.SourceImage;
    int fi = render::FrameIndex(e.State, e.Checked);
    render::SourceRect s = render::FrameSource(e.SizeMode, e.Kind, e.SrcLeft, e.SrcTop, e.Width,
                                               e.Height, fi, platform::ImageWidth(pic),
                                               platform::ImageHeight(pic));
    platform::DrawImageRectRect(g, pic, {0, 0, float(e.Width), float(e.Height)},
                                {float(s.X), float(s.Y), float(s.Width), float(s.Height)},
                                e.Attributes);
    if (caption && !e.Text.empty()) render::DrawCaption(g, e, fi);
}

std::string Verdict(double ratio, double goal) {
    char buf[48];
    if (ratio <= goal)
        std::snprintf(buf, sizeof buf, "met (<= %.3gx)", goal);
    else
        std::snprintf(buf, sizeof buf, "short by %.2gx (goal %.3gx)", ratio / goal, goal);
    return buf;
}

// ---- hover and click by window size and layer count ----------------------

void RunSweep() {
    const int kSizes[4][2] = {{500, 360}, {1280, 800}, {1920, 1080}, {3840, 2160}};
    const int kLayers[4] = {12, 200, 1000, 5000};
    Figures f[4];
    for (int k = 0; k < 4; ++k) {
        const int w = kSizes[k][0], h = kSizes[k][1];
        // Each size is measured in turns with the 500 x 360 / 12 scene, so
        // that every ratio comes from one stretch of the machine's load.
        std::fprintf(stderr, "sweep: building %dx%d with 12 to 5000 layers\n", w, h);
        std::vector<Scene> scenes;
        scenes.push_back(BuildSweep(500, 360, 12));
        double build[4] = {};
        for (int n = 0; n < 4; ++n) {
            double t0 = NowMs();
            scenes.push_back(BuildSweep(w, h, kLayers[n]));
            build[n] = NowMs() - t0;
        }
        std::vector<Misses> misses(scenes.size());
        std::vector<Case> cases;
        for (size_t i = 0; i < scenes.size(); ++i) {
            std::string key = i == 0 ? "base" : std::to_string(kLayers[i - 1]);
            cases.push_back(Hover(scenes[i], misses[i], "hover" + key));
            cases.push_back(Click(scenes[i], misses[i], "click" + key));
            cases.push_back(ApplyWarm(scenes[i], "apply" + key));
        }
        // The composition the two buttons' rectangles need, as a plain loop.
        std::vector<RECT> rects;
        for (int32_t i : {scenes[4].buttonA, scenes[4].buttonB})
            rects.push_back(core::ElementRect(scenes[4].UI().Layers[size_t(i)]));
        cases.push_back({"rects5000", [&scenes, rects] { ComposeRects(scenes[4].UI(), rects); }, {},
                         [&scenes] { Recompose(scenes[4]); }, [&scenes] { Recompose(scenes[4]); }});
        MeasureTogether(cases, f[k]);
        for (size_t i = 0; i < scenes.size(); ++i) misses[i].Report(scenes[i]);
        for (int n = 0; n < 4; ++n) f[k]["build" + std::to_string(kLayers[n])].median = build[n];
        for (Scene& s : scenes) DestroyScene(s);
    }

    std::printf("\nHover change and click by window size and layer count (two 120x40 buttons; "
                "ms, median)\n");
    std::printf("Each size measured in turns with the 500x360 / 12 scene, its window raised above "
                "the others; ratios to that scene's figure in the same turns (goal: <= 1.5x up to "
                "5000 layers).\n");
    Table t({"", "12 layers", "200", "1000", "5000", "500x360/12", "worst ratio", "goal"});
    for (const char* what : {"hover", "click", "apply"}) {
        t.Section(std::string(what) == "hover"   ? "hover change (WM_MOUSEMOVE, button to button)"
                  : std::string(what) == "click" ? "click (WM_LBUTTONDOWN + WM_LBUTTONUP)"
                                                 : "ApplyChanges with nothing changed");
        for (int k = 0; k < 4; ++k) {
            std::vector<std::string> c;
            double base = f[k][std::string(what) + "base"].median, worst = 0;
            for (int n = 0; n < 4; ++n) {
                double v = f[k][std::string(what) + std::to_string(kLayers[n])].median;
                c.push_back(Ms(v));
                worst = std::max(worst, v / base);
            }
            c.push_back(Ms(base));
            c.push_back(Ratio(worst, 1));
            c.push_back(std::string(what) == "apply" ? "" : Verdict(worst, 1.5));
            char label[32];
            std::snprintf(label, sizeof label, "%dx%d", kSizes[k][0], kSizes[k][1]);
            t.Row(label, c);
        }
    }
    t.Section("for reference");
    for (int k = 0; k < 4; ++k) {
        char label[80];
        std::snprintf(label, sizeof label, "%dx%d: the two rectangles composed, 5000 layers",
                      kSizes[k][0], kSizes[k][1]);
        t.Row(label, {"", "", "", Ms(f[k]["rects5000"].median), "", "", ""});
    }
    for (int k = 0; k < 4; ++k) {
        char label[80];
        std::snprintf(label, sizeof label, "%dx%d: building the scene (ms, once)", kSizes[k][0],
                      kSizes[k][1]);
        t.Row(label, {Ms(f[k]["build12"].median), Ms(f[k]["build200"].median),
                      Ms(f[k]["build1000"].median), Ms(f[k]["build5000"].median), "", "", ""});
    }
    t.Print();

}

// ---- HitTest over 5000 layers ----------------------------------------------

void RunHitTest() {
    std::fprintf(stderr, "goals: HitTest over 5000 layers\n");
    Scene big = BuildSweep(1920, 1080, 5000);
    core::TSkinor& ui = big.UI();
    // The same hit rectangles computed beforehand, in an array of their own.
    struct Ready {
        RECT r;
        bool visible;
    };
    std::vector<Ready> ready;
    for (const core::TGPImgRec& l : ui.Layers) {
        unsigned pw = l.SourceImage ? platform::ImageWidth(*l.SourceImage) : 0;
        unsigned ph = l.SourceImage ? platform::ImageHeight(*l.SourceImage) : 0;
        ready.push_back({input::HitRectangle({l.SizeMode, l.Kind, l.HitMargin, l.Left, l.Top,
                                              l.Width, l.Height, pw, ph}),
                         l.Visible});
    }
    Misses hm;
    Figures f;
    MeasureTogether(
        {HitLowest(big, hm, "hit5000"),
         {"ready5000",
          [&] {
              POINT p = big.lowestPoint;
              int32_t found = -1;
              for (size_t i = ready.size(); i-- > 0;) {
                  const Ready& e = ready[i];
                  if (e.visible && p.x >= e.r.left && p.x < e.r.right && p.y >= e.r.top &&
                      p.y < e.r.bottom) {
                      found = int32_t(i);
                      break;
                  }
              }
              hm.hit += found != big.lowest;
          },
          {}, {}, {}, kMain}},
        f);
    hm.Report(big);
    DestroyScene(big);
    std::printf("\nHitTest over 5000 layers (1920x1080, point on the lowest layer)\n");
    Table ht({"", "median", "p90", "n"});
    ht.Row("HitTest", Cells(f["hit5000"]));
    ht.Row("loop over ready rectangles (an array of their own)", Cells(f["ready5000"]));
    double r = f["hit5000"].median / f["ready5000"].median;
    ht.Row("ratio", {Ratio(r, 1), Verdict(r, 3), ""});
    ht.Print();
}

// ---- the wizard's hover against its changed rectangles -------------------

void RunWizardHover() {
    std::fprintf(stderr, "goals: wizard hover\n");
    Scene s = BuildWizard(100, 100);
    core::TSkinor& ui = s.UI();
    std::vector<RECT> rects = {core::ElementRect(ui.Layers[size_t(s.buttonA)]),
                               core::ElementRect(ui.Layers[size_t(s.buttonB)])};
    ClippedErase eraseRects(s.wnd, rects);
    HDC dc = ::GetDC(s.wnd);
    Misses m;
    Figures f;
    auto recompose = [&s] { Recompose(s); };
    std::vector<Case> cases = {
        Hover(s, m),
        ApplyWarm(s),
        {"erase",
         [&] {
             ::SendMessageA(s.wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
             ::GdiFlush();
         },
         {}, recompose, {}, kMain},
        {"rects", [&] { ComposeRects(ui, rects); }, {}, recompose, recompose, kMain},
        {"eraseRects", [&] { eraseRects(); }, {}, recompose, {}, kMain},
        CursorRead(s),
        RepaintRequest(s),
        FrameSwitch(s),
        TwoRectangles(s),
    };
    MeasureTogether(cases, f);
    m.Report(s);
    ::ReleaseDC(s.wnd, dc);
    DestroyScene(s);

    auto med = [&](const char* k) { return f[k].median; };
    std::printf("\nWizard hover (500x360, 12 layers)\n");
    Table t({"", "median", "p90", "n"});
    t.Row("hover change (WM_MOUSEMOVE, button to button)", Cells(f["hover"]));
    t.Row("ApplyChanges, nothing changed", Cells(f["apply"]));
    t.Row("WM_ERASEBKGND, whole window", Cells(f["erase"]));
    t.Row("the two buttons' rectangles composed (plain loop)", Cells(f["rects"]));
    t.Row("WM_ERASEBKGND clipped to the two rectangles", Cells(f["eraseRects"]));
    t.Section("what the hover is made of, each measured alone");
    t.Row("GetCursorPos + ScreenToClient, the cursor just moved (every pointer message)",
          Cells(f["cursor"]));
    t.Row("one RedrawWindow for both rectangles (one request per message)", Cells(f["invalidate2"]));
    t.Row("RenderLayer of a button to a frame shown before (twice per hover)", Cells(f["switch"]));
    t.Row("the two buttons' rectangles composed (ours)", Cells(f["rects2"]));
    t.Section("ratios");
    double goal = med("hover") / (med("rects") + med("eraseRects"));
    t.Row("hover / (rectangles composed + their WM_ERASEBKGND)", {Ratio(goal, 1), Verdict(goal, 6), ""});
    t.Row("hover / (ApplyChanges + WM_ERASEBKGND, whole window)",
          {Ratio(med("hover") / (med("apply") + med("erase")), 1), "", ""});
    // Two round trips to the window manager, both required: the cursor read
    // and the one request to repaint.
    double fixed = med("cursor") + med("invalidate2");
    t.Row("(cursor + RedrawWindow) / (rectangles + their erase): the two round trips alone",
          {Ratio(fixed / (med("rects") + med("eraseRects")), 1), "", ""});
    t.Row("(hover - cursor - RedrawWindow) / (rectangles + their erase)",
          {Ratio((med("hover") - fixed) / (med("rects") + med("eraseRects")), 1), "", ""});
    t.Print();
}

// ---- startup, a natural-size background, a large layer's state -----------

void RunStartup() {
    std::fprintf(stderr, "goals: startup\n");
    const SweepFiles& sf = Files();
    std::string check = StripPicture("startup-check.png", 120, 24, 8, 0x5070A0);
    const std::string* files[3] = {&sf.image, &sf.button, &check};
    constexpr int kLayers = 200;
    // One startup: attach, 200 layers from three files with captions on
    // the buttons and check boxes, the first composition.
    auto build = [&](HWND w) {
        AttachSkinor(w, 1, 0x00F0F0F0);
        for (int i = 0; i < kLayers; ++i) {
            int cx = (i % 10) * 128, cy = (i / 10) * 40;
            int kind = i % 3;
            int32_t idx = AddImgToLayers(w, files[kind]->c_str(), cx + 4, cy + 2, 0, 0, 0, 0, 0,
                                         core::smNatural,
                                         kind == 0 ? core::ikImage
                                         : kind == 1 ? core::ikButton
                                                     : core::ikCheckBox,
                                         1, 1, 1.0f, nullptr);
            if (kind != 0)
                SetImgText(w, idx, "Option", kind == 2 ? 20 : 0, 0, 100, 24, kind == 2 ? 0 : 1, 1,
                           "Liberation Sans", 8, 0, Colors(), 0);
        }
        ApplyChanges(w);
    };
    auto current = std::make_shared<Scene>();
    auto drop = [current] {
        if (current->wnd) DestroyScene(*current);
    };
    // A built one for the floor's pieces.
    Scene built;
    built.name = "startup";
    built.wnd = CreateBenchWindow(0, 0, 1280, 800);
    build(built.wnd);
    Settle(built.wnd);
    core::TSkinor& ui = built.UI();

    // A natural-size background of 1920 x 1080.
    std::string bgFile = BackgroundPicture("startup-bg1080.png", 1920, 1080);
    Scene bgScene;
    bgScene.name = "background";
    bgScene.wnd = CreateBenchWindow(0, 0, 1920, 1080);
    AttachSkinor(bgScene.wnd, 1, 0);
    std::wstring bgWide(bgFile.begin(), bgFile.end());

    // A 1000 x 1000 push button stretched from a 250 x 250 strip, with a caption.
    std::string bigFile = StripPicture("startup-big.png", 250, 250, 4, 0x3050A0);
    Scene bigScene;
    bigScene.name = "1000x1000";
    bigScene.wnd = CreateBenchWindow(0, 0, 1100, 1100);
    AttachSkinor(bigScene.wnd, 1, 0x00F0F0F0);
    int32_t big = AddImgToLayers(bigScene.wnd, bigFile.c_str(), 50, 50, 1000, 1000, 0, 0, 0,
                                 core::smStretch, core::ikButton, 1, 1, 1.0f, nullptr);
    SetImgText(bigScene.wnd, big, "Install", 0, 0, 1000, 1000, 1, 1, "Liberation Sans", 40, 1,
               Colors(), 0);
    ApplyChanges(bigScene.wnd);
    auto enabled = std::make_shared<bool>(true);
    // Both states shown (a render from scratch drops the frames kept).
    auto showBoth = [&] {
        for (int k = 0; k < 2; ++k) {
            *enabled = !*enabled;
            SetImgEnabled(bigScene.wnd, big, *enabled);
            ApplyChanges(bigScene.wnd);
        }
        Settle(bigScene.wnd);
    };

    Figures f;
    std::vector<Case> cases = {
        {"startup", [&] { build(current->wnd); },
         [&] {
             drop();
             current->name = "startup";
             current->wnd = CreateBenchWindow(0, 0, 1280, 800);
         },
         {}, drop, 2.0},
        // As Inno Setup builds a wizard's skin: in InitializeWizard, before the
        // wizard shows.
        {"startupHidden", [&] { build(current->wnd); },
         [&] {
             drop();
             current->name = "startup, hidden";
             current->wnd = CreateBenchWindow(0, 0, 1280, 800);
             ::ShowWindow(current->wnd, SW_HIDE);
             Settle(current->wnd);
         },
         {}, drop, 2.0},
        {"decode3", [&] {
             for (const std::string* file : files) {
                 std::wstring p(file->begin(), file->end());
                 platform::Bitmap b = platform::CreateBitmapFromFile(p.c_str());
             }
         }},
        // Each layer's first frame and caption, as RenderLayer draws them,
        // into a new frame bitmap.
        {"render200",
         [&] {
             for (const core::TGPImgRec& e : ui.Layers) DrawFirstFrame(e, true);
         },
         {}, {}, {}, 2.0},
        // What the exports do besides, for where the time goes: each export
        // asks once to repaint its element's rectangle (200 AddImgToLayers,
        // 133 SetImgText), each AddImgToLayers looks its file up and asks for
        // a back buffer, which the first makes.
        {"invalidate333",
         [&] {
             for (int k = 0; k < 333; ++k) {
                 RECT r = core::ElementRect(ui.Layers[size_t(k % kLayers)]);
                 platform::Invalidate(built.wnd, &r);
             }
         },
         [&] { ::ValidateRect(built.wnd, nullptr); }, {}, [&] { Settle(built.wnd); }},
        {"rebuild200", [&] { for (int k = 0; k < kLayers; ++k) render::RebuildBackBuffer(ui); }, {},
         {}, [&] { Recompose(built); }},
        {"load200",
         [&] {
             for (int k = 0; k < kLayers; ++k) {
                 std::wstring p(files[k % 3]->begin(), files[k % 3]->end());
                 platform::Picture pic = platform::LoadPicture(p.c_str());
             }
         }},
        // One full composition with every frame cache made.
        {"compose", [&] { ApplyChanges(built.wnd); }, [&] { render::RebuildBackBuffer(ui); }, {},
         [&] { Recompose(built); }},
        // The file's write time moves before each run: the library shares the
        // decode of an unchanged file, and this row is to decode it.
        {"bgNatural",
         [&] {
             SetBGImage(bgScene.wnd, bgFile.c_str(), 0, 0, 0, 0, core::smNatural, 1, 1.0f,
                        nullptr);
         },
         [&] { MoveWriteTime(bgFile); }, {}, [&] { Settle(bgScene.wnd); }},
        {"decodeBg", [&] { platform::Bitmap b = platform::CreateBitmapFromFile(bgWide.c_str()); }},
        {"bigState",
         [&] {
             *enabled = !*enabled;
             SetImgEnabled(bigScene.wnd, big, *enabled);
         },
         {}, showBoth, [&] { Settle(bigScene.wnd); }},
        {"bigStateApply",
         [&] {
             *enabled = !*enabled;
             SetImgEnabled(bigScene.wnd, big, *enabled);
             ApplyChanges(bigScene.wnd);
         },
         {}, showBoth, [&] { Settle(bigScene.wnd); }},
        {"bigSame", [&] { SetImgEnabled(bigScene.wnd, big, *enabled); }, {}, showBoth,
         [&] { Settle(bigScene.wnd); }},
        // The alpha it has, in new attributes: a new look, rendered from scratch.
        {"bigRender", [&] { SetImgAlpha(bigScene.wnd, big, 1.0f); }, {}, {},
         [&] { Settle(bigScene.wnd); }, 0.5},
    };
    MeasureTogether(cases, f);
    drop();
    DestroyScene(built);
    DestroyScene(bgScene);
    DestroyScene(bigScene);

    auto med = [&](const char* k) { return f[k].median; };
    std::printf("\nStartup of 200 layers from three files (1280x800, captions on 133), to the "
                "first composition\n");
    Table t({"", "median", "p90", "n"});
    t.Row("startup: AttachSkinor, 200 x AddImgToLayers (+ SetImgText), ApplyChanges",
          Cells(f["startup"]));
    t.Row("floor: the three files decoded once", Cells(f["decode3"]));
    t.Row("floor: 200 first frames and captions rendered once", Cells(f["render200"]));
    t.Row("floor: one composition, every frame cache made", Cells(f["compose"]));
    double floor = med("decode3") + med("render200") + med("compose");
    double r = med("startup") / floor;
    t.Row("startup / floor", {Ratio(r, 1), Verdict(r, 1.5), ""});
    t.Row("startup, the window hidden (as Inno Setup builds a wizard's skin)",
          Cells(f["startupHidden"]));
    double rh = med("startupHidden") / floor;
    t.Row("startup hidden / floor", {Ratio(rh, 1), Verdict(rh, 1.5), ""});
    t.Section("where the rest goes (each measured alone)");
    t.Row("333 x RedrawWindow of a layer's rectangle (the window shown)", Cells(f["invalidate333"]));
    t.Row("200 x RebuildBackBuffer (the first makes the buffer)", Cells(f["rebuild200"]));
    t.Row("200 x the picture looked up (file attributes, shared decode)", Cells(f["load200"]));
    double parts = floor + med("invalidate333") + med("rebuild200") + med("load200");
    t.Row("floor + these", {Ms(parts), Ratio(med("startup") / parts, 1), ""});
    t.Section("natural-size background, 1920x1080");
    t.Row("SetBGImage (decode + first frame)", Cells(f["bgNatural"]));
    t.Row("its picture decoded alone", Cells(f["decodeBg"]));
    t.Row("SetBGImage / decode", {Ratio(med("bgNatural") / med("decodeBg"), 1), "", ""});
    t.Section("a 1000x1000 stretched button with a caption, both states shown before");
    t.Row("SetImgEnabled to the other state (goal < 5 ms)", Cells(f["bigState"]));
    t.Row("SetImgEnabled + ApplyChanges", Cells(f["bigStateApply"]));
    t.Row("SetImgEnabled to the state it shows", Cells(f["bigSame"]));
    t.Row("SetImgAlpha to the alpha it has (a new look: rendered from scratch)", Cells(f["bigRender"]));
    const double same = med("bigSame") / med("bigRender"), other = med("bigState") / med("bigRender");
    t.Row("the state it shows / a render (goal: a frame switch, not a render)",
          {Ratio(same, 1), same <= 0.05 ? "met" : "not met", ""});
    t.Row("another state shown before / a render", {Ratio(other, 1), other <= 0.05 ? "met" : "not met", ""});
    t.Row("", {med("bigState") < 5 ? "met" : "not met", "", ""});
    t.Print();
}

}  // namespace

// 200 eight-state 1000 x 1000 check boxes (natural size, one shared 1000 x
// 8000 strip) in a 1280 x 800 window, every state of each shown once: the
// private bytes before and after, and what the kept frames hold against their
// budget. The states are shown as the window procedure shows them (an edit,
// a render, a composition).
void RunKeptFrames() {
    std::fprintf(stderr, "goals: kept frames of 200 eight-state 1000 x 1000 layers\n");
    constexpr int kLayers = 200, kSide = 1000;
    const std::string strip = StripPicture("kept-strip.png", kSide, kSide, 8, 0x3060A0);
    HWND wnd = CreateBenchWindow(0, 0, 1280, 800);
    AttachSkinor(wnd, 0, 0);
    const MemorySample m0 = SampleMemory();
    int made = 0, failedCalls = 0;
    double longest = 0;
    for (int i = 0; i < kLayers; ++i) {
        const int32_t index = AddImgToLayers(wnd, strip.c_str(), (i % 20) * 14, (i / 20) * 14, 0, 0,
                                             0, 0, 0, core::smNatural, core::ikCheckBox, 1, 1, 1.0f,
                                             nullptr);
        if (index < 0) {
            ++failedCalls;
            continue;
        }
        ++made;
    }
    ApplyChanges(wnd);
    const MemorySample m1 = SampleMemory();
    core::TSkinor& ui = *core::FindUI(wnd);
    for (int i = 0; i < int(ui.Layers.size()); ++i)
        for (int f : {1, 2, 3, 4, 5, 6, 7, 0}) {
            const auto t0 = std::chrono::steady_clock::now();
            {
                core::Edit e(ui, i, core::kState);
                e->State = uint8_t(f % 4), e->Checked = f >= 4;
            }
            try {
                render::RenderLayer(ui, i);
                render::Compose(ui);
            } catch (...) {
                ++failedCalls;
            }
            longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - t0).count());
        }
    Settle(wnd);
    const MemorySample m2 = SampleMemory();
    const uint64_t kept = render::KeptBytes();
    DetachSkinor(wnd);
    ::DestroyWindow(wnd);
    Settle(nullptr);
    const MemorySample m3 = SampleMemory();
    auto mb = [](double b) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f MB", b / 1048576.0);
        return std::string(buf);
    };
    std::printf("\nKept frames: %d eight-state %d x %d layers, every state shown once (1280x800)\n",
                kLayers, kSide, kSide);
    Table t({"", "value", ""});
    t.Row("layers made", {std::to_string(made), ""});
    t.Row("calls that failed", {std::to_string(failedCalls), ""});
    t.Row("private bytes, layers made and composed", {mb(double(m1.privateBytes - m0.privateBytes)), ""});
    t.Row("private bytes, every state shown", {mb(double(m2.privateBytes - m0.privateBytes)), ""});
    t.Row("held in kept frames", {mb(double(kept)), "budget " + mb(double(render::KeptBudget()))});
    t.Row("private bytes after detaching", {mb(double(m3.privateBytes - m0.privateBytes)), ""});
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1f ms", longest);
    t.Row("longest state change (edit, render, compose)", {ms, ""});
    t.Print();
}

void RunGoals(const std::string& only) {
    if (only.empty() || only == "wizard") RunWizardHover();
    if (only.empty() || only == "startup") RunStartup();
    if (only.empty() || only == "hit") RunHitTest();
    if (only.empty() || only == "sweep") RunSweep();
    // Minutes of work and most of the address space: only when named.
    if (only == "kept") RunKeptFrames();
    if (only.empty() || only == "huge") RunHuge();
}

}  // namespace bench
