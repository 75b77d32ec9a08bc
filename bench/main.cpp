// The benchmark: builds real skinned windows from generated pictures, times
// composition, rendering, pointer handling, painting and hit testing against
// the naive design and the floor, and prints the figures as plain tables.
// usage: skinor_bench.exe [--quick | --scale FACTOR] [--save] [--goals (only the goals' scenes)]
//        [--only wizard|startup|hit|sweep|huge|kept (one group of them; kept only when named)]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench.h"
#include "api/exports.h"
#include "api/lifecycle.h"
#include "core/registry.h"
#include "input/hit_index.h"
#include "render/compose.h"
#include "render/frame.h"
#include "render/frame_cache.h"
#include "render/geometry.h"
#include "render/text_draw.h"

namespace bench {
namespace {


// Builds one Case per figure, lets MeasureTogether run them, and leaves the medians in f under the
// short keys that Run's tables look up. Most lambdas hold this function's locals by reference, so
// they may run only before it returns; a new reference composer or scratch bitmap has to be
// declared outside the lambda that uses it.
void MeasureScene(Scene& s, Figures& f, int& floorDifference, int& previousDifference) {
    core::TSkinor& ui = s.UI();
    // b, bg, low and the two ElementFrames are references into the skinor's own containers, and
    // the cases keep using them for the whole measurement. No case may add or remove a layer,
    // since that could move the elements the references point to.
    const core::TGPImgRec& b = ui.Layers[size_t(s.buttonB)];
    const core::TGPImgRec& bg = ui.Background;
    render::ElementFrames& bFrames = *render::FramesOf(ui, s.buttonB);
    render::ElementFrames& bgFrames = *render::FramesOf(ui, core::kBackgroundIndex);
    const core::TGPImgRec& low = ui.Layers[size_t(s.lowest)];
    HDC dc = ::GetDC(s.wnd);
    Misses misses;
    auto recompose = [&s] { Recompose(s); };
    auto settle = [&s] { Settle(s.wnd); };

    // The scene has to be composed before the reference composers are compared with it, because
    // MaxDifferenceFrom takes ui's present picture as the standard.
    Recompose(s);
    NaiveComposer naive(ui);
    FloorComposer straight(ui, FloorComposer::kStraight),
        premultiplied(ui, FloorComposer::kPremultiplied), sse2(ui, FloorComposer::kSse2);
    straight.Compose();
    floorDifference = straight.MaxDifferenceFrom(ui);
    sse2.Compose();
    // The larger of the two differences is reported: if the straight loop is off by 1 level and
    // the SSE2 loop by 2, the figure is 2.
    floorDifference = std::max(floorDifference, sse2.MaxDifferenceFrom(ui));
    PreviousComposer previous(ui);
    previous.Compose();
    previousDifference = previous.MaxDifferenceFrom(ui);
    DibCopy dib(ui);
    // A COLORREF has red in its lowest byte and 32-bit ARGB has blue there, so the back colour is
    // converted once, with alpha 255. The fill loops can then store the same word in each pixel.
    const uint32_t fill = core::ColorRefToArgb(ui.BackColor, 255);
    // A reference to the canvas's member, with Bits(), Width() and Height() asked for inside each
    // run. The rebuild case makes a new back buffer between other runs, so a pixel pointer saved
    // here could point into a buffer that is gone.
    const platform::DibSection& px = render::CanvasOf(ui).BackPixels;

    // RenderLayer's steps for button B, on a frame of the bench's own.
    platform::Bitmap scratch = platform::CreateBlankBitmap(b.Width, b.Height);
    // Bitmap, graphics and interpolation mode are set up once, outside the timed bodies. The
    // bicubic and caption cases thus time a single draw call, while the blank case times the
    // making of such a bitmap and graphics.
    platform::Graphics sg = platform::GraphicsOnBitmap(scratch);
    platform::SetInterpolationMode(sg, platform::kInterpolationHighQualityBicubic);
    const platform::Bitmap& picture = *b.SourceImage;
    // The frame index comes from the button's present state and check mark. It picks both the part
    // of the source picture to draw (src) and the look of the caption, so the two cases that use
    // them draw the same frame.
    int fi = render::FrameIndex(b.State, b.Checked);
    render::SourceRect src = render::FrameSource(b.SizeMode, b.Kind, b.SrcLeft, b.SrcTop, b.Width,
                                                 b.Height, fi, platform::ImageWidth(picture),
                                                 platform::ImageHeight(picture));
    RECT rect = core::ElementRect(b);

    // What the naive design redoes on every composition for the background.
    platform::Bitmap full = platform::CreateBlankBitmap(bg.Width, bg.Height);
    platform::Graphics fg = platform::GraphicsOnBitmap(full);
    platform::SetInterpolationMode(fg, platform::kInterpolationHighQualityBicubic);
    const platform::Bitmap& bgPicture = *bg.SourceImage;
    render::SourceRect bgSrc = render::FrameSource(
        bg.SizeMode, bg.Kind, 0, 0, bg.Width, bg.Height, 0, platform::ImageWidth(bgPicture),
        platform::ImageHeight(bgPicture));

    // Brings the scene back to a fully composed state after cases that drop frames, render anew or
    // overwrite pixels. Without it the next case in turn would start from what the last one left
    // behind.
    auto whole = [&ui, &s] {
        render::Compose(ui, true);
        Settle(s.wnd);
    };
    std::vector<Case> cases;
    cases.push_back(WholeComposition(s));
    cases.push_back({"applyCold", [&] { render::Compose(ui, true); },
                     [&] {
                         // Only the FrameCache objects are dropped, for the background and each
                         // layer; FrameBitmap is not touched here. The timed composition therefore
                         // pays for making the caches again, but this step alone does not ask for
                         // any picture to be rendered again.
                         render::Canvas& c = render::CanvasOf(ui);
                         c.Background.FrameCache.reset();
                         for (render::ElementFrames& l : c.Layers) l.FrameCache.reset();
                     },
                     {}, whole});
    // A new look (an edit of it that changes nothing) renders from scratch.
    cases.push_back({"render", [&] { render::RenderLayer(ui, s.buttonB); },
                     [&] {
                         // The order matters: the edit marks the button as changed, then TakeDirty
                         // and FlushInvalidation use up what that left pending, and ValidateRect
                         // empties the window's update region. RenderLayer is then timed without
                         // the leftovers of its own preparation.
                         core::Edit(ui, s.buttonB, core::kLook);
                         core::TakeDirty(ui);
                         core::FlushInvalidation(ui);
                         ::ValidateRect(s.wnd, nullptr);
                     },
                     {}, whole});
    cases.push_back(FrameSwitch(s));
    cases.push_back(TwoRectangles(s));
    cases.push_back(RepaintRequest(s));
    cases.push_back(LeaveQuery(s));
    cases.push_back(Hover(s, misses));
    cases.push_back(Click(s, misses));
    // SendMessageA returns only when the window procedure has handled the message. GdiFlush then
    // forces out GDI calls still waiting in the thread's batch, so their cost falls inside this
    // run and not in a later case.
    cases.push_back({"erase",
                     [&] {
                         ::SendMessageA(s.wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
                         ::GdiFlush();
                     },
                     {}, recompose, {}, kMain});
    cases.push_back(HitLowest(s, misses));
    cases.push_back({"naive", [&] { naive.Compose(); }, {}, {}, {}, 2.0});
    cases.push_back({"floor", [&] { straight.Compose(); }, {}, {}, {}, kMain});
    cases.push_back({"floorPm", [&] { premultiplied.Compose(); }, {}, {}, {}, kMain});
    cases.push_back({"floorSse2", [&] { sse2.Compose(); }, {}, {}, {}, kMain});
    cases.push_back({"previous", [&] { previous.Compose(); }, {}, {}, {}, kMain});
    cases.push_back({"previousPaint", [&] { previous.Paint(dc); }, {}, {}, {}, kMain});
    cases.push_back({"bitblt", [&] { dib.BitBltTo(dc); }, {}, {}, {}, kMain});

    // The pieces of ours, each on the real back buffer, recomposed afterwards.
    cases.push_back({"fill", [&] { std::fill_n(px.Bits(), size_t(px.Width()) * size_t(px.Height()), fill); },
                     {}, recompose, recompose});
    cases.push_back({"drawBg",
                     [&] {
                         // The cache pointer is fetched in each run and not once above, because
                         // applyCold and rebuild drop the FrameCache objects between runs and a
                         // kept pointer would dangle.
                         render::FillAndDrawBackground(px.Bits(), px.Width(), px.Height(), fill,
                                                       bgFrames.FrameCache.get(), bg.Left, bg.Top);
                     },
                     {}, recompose, recompose});
    cases.push_back({"drawButton",
                     [&] {
                         // DrawFrame takes the cache by reference, so the pointer must not be null
                         // when this runs. The case therefore uses whole, whose full composition
                         // makes a missing cache again, where drawBg manages with recompose.
                         render::DrawFrame(px.Bits(), px.Width(), px.Height(), *bFrames.FrameCache.get(),
                                           b.Left, b.Top);
                     },
                     {}, whole, whole});
    // A composed buffer, so that each run makes a new one (an untouched one
    // is kept).
    cases.push_back({"rebuild", [&] { render::RebuildBackBuffer(ui); },
                     [&] { render::Compose(ui, true); }, {}, whole});
    // The cache is a local of the lambda, so its destructor runs before the body ends and the
    // figure holds both making and releasing it. The scene's own FrameCache stays as it was.
    cases.push_back({"cacheBg", [&] { platform::FrameCache c = render::MakeFrameCache(bgFrames.FrameBitmap); }});
    cases.push_back({"cacheButton", [&] { platform::FrameCache c = render::MakeFrameCache(bFrames.FrameBitmap); }});
    // The previous design's pieces, on its own buffer.
    cases.push_back({"prevFill", [&] { previous.Fill(); }});
    cases.push_back({"prevDrawBg", [&] { previous.Draw(core::kBackgroundIndex); }});
    cases.push_back({"prevDrawButton", [&] { previous.Draw(s.buttonB); }});
    // As with the caches, the graphics is destroyed at the end of the body, so its deletion is
    // part of the time.
    cases.push_back({"fromHdc", [&] {
                         platform::Graphics t = platform::GraphicsOnDC(dc);
                     }});
    // Draws into the bench's own background-sized bitmap, never into the back buffer, so nothing
    // has to be recomposed afterwards.
    cases.push_back({"bicubicBg",
                     [&] {
                         platform::DrawImageRectRect(
                             fg, bgPicture, {0, 0, float(bg.Width), float(bg.Height)},
                             {float(bgSrc.X), float(bgSrc.Y), float(bgSrc.Width),
                              float(bgSrc.Height)},
                             bg.Attributes);
                     },
                     {}, {}, {}, 2.0});

    cases.push_back({"blank", [&] {
                         platform::Bitmap frame = platform::CreateBlankBitmap(b.Width, b.Height);
                         platform::Graphics g = platform::GraphicsOnBitmap(frame);
                     }});
    cases.push_back({"bicubic", [&] {
                         platform::DrawImageRectRect(
                             sg, picture, {0, 0, float(b.Width), float(b.Height)},
                             {float(src.X), float(src.Y), float(src.Width), float(src.Height)},
                             b.Attributes);
                     }});
    cases.push_back({"caption", [&] { render::DrawCaption(sg, b, fi); }});
    // ValidateRect empties the update region before each run. Otherwise every run after the first
    // would ask for a rectangle that is already waiting to be repainted, which is a different
    // amount of work.
    cases.push_back({"invalidate", [&] { platform::Invalidate(s.wnd, &rect); },
                     [&] { ::ValidateRect(s.wnd, nullptr); }, {}, settle});

    cases.push_back(CursorRead(s));
    // The function pointer may be null, and then there is no such case. Its key stays out of f,
    // and the row in Run's table shows dashes in place of figures.
    if (auto track = core::Process().TrackMouseEventProc)
        cases.push_back({"track",
                         [&s, track] {
                             TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, s.wnd,
                                               HOVER_DEFAULT};
                             track(&t);
                         },
                         {}, {}, settle});
    cases.push_back({"hitB", [&] { input::HitTest(ui, s.pointB); }});
    // The volatile sum counts as a use of the results, so the optimizer cannot throw the additions
    // and the store away and leave an empty body.
    cases.push_back({"imageSize", [&] {
                         volatile unsigned n =
                             platform::ImageWidth(picture) + platform::ImageHeight(picture);
                         (void)n;
                     }});
    // ReadPixel wants coordinates inside the frame, while lowestPoint is relative to the window,
    // so the layer's corner is taken off: a point at x = 130 on a layer with Left = 100 reads
    // column 30.
    cases.push_back({"readPixel", [&] {
                         uint32_t argb = 0;
                         platform::ReadPixel(render::FramesOf(ui, low)->FrameBitmap, s.lowestPoint.x - low.Left,
                                             s.lowestPoint.y - low.Top, &argb);
                     }});

    Progress(s, "measuring, all figures in turns");
    // All bodies run inside this call. The counters in misses are filled by the hover, click and
    // hit cases meanwhile, so Report has to come after it, and the window DC can be released only
    // then.
    MeasureTogether(cases, f);
    misses.Report(s);
    ::ReleaseDC(s.wnd, dc);
    Recompose(s);
}

// Per-layer figures are averages and may have a fraction; they are rounded to whole bytes, so
// 1234.6 prints as 1235.
std::string Bytes(double b) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f", b);
    return buf;
}

// For a scene named a, 640 wide and 480 high with 12 visible elements this gives "a 640x480, 12
// elements". Text beyond 95 characters is cut off by snprintf and not written past the buffer.
std::string SceneTitle(const Scene& s) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %dx%d, %d elements", s.name.c_str(), s.width, s.height,
                  s.visibleElements);
    return buf;
}

// Reads the processor's name from the registry. If the key cannot be opened, the text that the
// buffer starts with is returned.
std::string CpuName() {
    HKEY key;
    char name[128] = "unknown processor";
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0,
                        KEY_READ, &key) == ERROR_SUCCESS) {
        // One byte less than the buffer is offered, because a registry string may be stored
        // without its closing zero. The initializer filled the rest of the array with zeros, so
        // byte 127 stays zero and the text is terminated either way.
        DWORD size = sizeof name - 1;
        ::RegQueryValueExA(key, "ProcessorNameString", nullptr, nullptr,
                           reinterpret_cast<BYTE*>(name), &size);
        ::RegCloseKey(key);
    }
    return name;
}

// Wine's ntdll exports wine_get_version and the one of Windows does not, so a null address tells
// the two apart. ntdll is loaded in every process, which is why GetModuleHandleA is enough and no
// library has to be freed.
std::string WineVersion() {
    using Fn = const char*(__cdecl*)();
    HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "wine_get_version")));
    return fn ? std::string("Wine ") + fn() : std::string("Windows");
}

bool savePictures = false;

// With --save, the composed back buffer goes to the current folder.
void Save(Scene& s) {
    if (!savePictures) return;
    std::string path = ".\\" + s.name + ".png";
    // The message appears only when SavePng reports success; the run goes on in either case.
    if (SavePng(render::CanvasOf(s.UI()).BackBuffer.get(), path))
        std::fprintf(stderr, "  %s: saved %s\n", s.name.c_str(), path.c_str());
}

// Arguments are read in two passes, the first for saving and timing, the second for the choice of
// scenes. Words that neither pass knows are ignored, and so is a --scale or --only that comes last
// without a value. The scale must be set before anything is measured.
int Run(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--save") == 0) savePictures = true;
        if (std::strcmp(argv[i], "--quick") == 0) SetTimeScale(0.2);
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) SetTimeScale(std::atof(argv[++i]));
    }
    bool goalsOnly = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--goals") == 0) goalsOnly = true;
        // Naming a group implies --goals, so the large tables below are skipped and only that
        // group is run.
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            goalsOnly = true;
            only = argv[++i];
        }
    }
    // GDI+ must be started before the first bitmap or graphics is made, so this comes ahead of
    // both the goals and the scenes.
    StartGdiplus();
    SYSTEM_INFO si;
    ::GetSystemInfo(&si);
    if (goalsOnly) {
        std::printf("Skinor benchmark, goals only: %s, %lu processors, %s\n",
                    WineVersion().c_str(), si.dwNumberOfProcessors, CpuName().c_str());
        RunGoals(only);
        UninitSkinor();
        return 0;
    }

    std::fprintf(stderr, "building the wizard scene\n");
    Scene wizard = BuildWizard(100, 100);
    Figures wf;
    int wizardFloorDiff = 0, wizardPreviousDiff = 0;
    Save(wizard);
    MeasureScene(wizard, wf, wizardFloorDiff, wizardPreviousDiff);

    // The wizard's figures are kept in wf, so its window can go before the next scenes are built
    // and does not lie on the screen among them.
    DestroyScene(wizard);

    // Hidden layers above the wizard's twelve, which should cost nothing: three
    // wizards side by side, measured in turns.
    std::fprintf(stderr, "hidden layers\n");
    const int kHidden[3] = {0, 100, 1000};
    const POINT kAt[3] = {{0, 0}, {520, 0}, {0, 400}};
    Scene hiddenScenes[3];
    double addMs[3] = {0, 0, 0};
    Figures hf;
    Misses hiddenMisses[3];
    std::vector<Case> hiddenCases;
    for (int k = 0; k < 3; ++k) {
        hiddenScenes[k] = BuildWizard(kAt[k].x, kAt[k].y);
        hiddenScenes[k].name = "wizard+" + std::to_string(kHidden[k]);
        double t0 = NowMs();
        AddHiddenLayers(hiddenScenes[k], kHidden[k]);
        // The time of all additions is divided by their number: 50 ms for 100 layers gives 0.5 ms
        // each. The scene without hidden layers is left out, as it would divide by zero; its cell
        // in the table is a dash.
        if (kHidden[k]) addMs[k] = (NowMs() - t0) / kHidden[k];
        std::string n = std::to_string(k);
        // The cases run only after this loop, so scenes and miss counters live in arrays declared
        // outside it, whose elements do not move. The case names end in k, as in "apply0",
        // "apply1" and "apply2", and hrow puts the same keys together again.
        Scene& hs = hiddenScenes[k];
        hiddenCases.push_back(ApplyWarm(hs, "apply" + n));
        hiddenCases.push_back(Hover(hs, hiddenMisses[k], "hover" + n));
        hiddenCases.push_back(Click(hs, hiddenMisses[k], "click" + n));
        hiddenCases.push_back(HitLowest(hs, hiddenMisses[k], "hitLowest" + n));
    }
    Progress(hiddenScenes[0], "measuring with 0, 100 and 1000 hidden layers, in turns");
    // One call for all three scenes lets slow changes in the machine's speed fall on each of them
    // alike. Measured one scene after another, such a drift could look like a cost of the hidden
    // layers.
    MeasureTogether(hiddenCases, hf);
    for (int k = 0; k < 3; ++k) {
        hiddenMisses[k].Report(hiddenScenes[k]);
        DestroyScene(hiddenScenes[k]);
    }

    std::fprintf(stderr, "building the large scene\n");
    LayerMemory memory;
    // The memory figures are taken while the scene is being built, so they are passed out through
    // this pointer; they cannot be read from the finished scene later.
    Scene large = BuildLarge(0, 0, &memory);
    Figures lf;
    int largeFloorDiff = 0, largePreviousDiff = 0;
    Save(large);
    MeasureScene(large, lf, largeFloorDiff, largePreviousDiff);
    DestroyScene(large);

    std::fprintf(stderr, "building the 1000-layer grid\n");
    Scene grid = BuildGrid(0, 0, 1000);
    Figures gf;
    Save(grid);
    Progress(grid, "measuring HitTest, ApplyChanges, hover in turns");
    {
        Misses gm;
        // gm is filled by the hover and hit cases during this call, and it is reported while the
        // grid's window still exists.
        MeasureTogether({HitLowest(grid, gm), ApplyWarm(grid), Hover(grid, gm)}, gf);
        gm.Report(grid);
    }
    std::string gridTitle = SceneTitle(grid);
    DestroyScene(grid);

    // ---- output ----
    std::printf("Skinor benchmark: %s, %lu processors, %s\n", WineVersion().c_str(),
                si.dwNumberOfProcessors, CpuName().c_str());
    std::printf("Figures in milliseconds: median and 90th percentile of n timed runs, each timed "
                "alone after 3 warm-up runs.\n\n");

    // Adds one row with three cells for the wizard and three for the large scene. It looks keys up
    // with find, so a figure that was not measured prints as dashes and no entry is created for
    // it.
    auto both = [&](Table& t, const char* label, const char* key) {
        std::vector<std::string> c;
        for (Figures* f : {&wf, &lf}) {
            auto it = f->find(key);
            std::vector<std::string> cells =
                it == f->end() ? std::vector<std::string>{"-", "-", "-"} : Cells(it->second);
            c.insert(c.end(), cells.begin(), cells.end());
        }
        t.Row(label, c);
    };
    // Only the first column of each scene's three holds the ratio; the blanks keep the row in step
    // with the p90 and n columns.
    auto ratio = [&](Table& t, const char* label, double wa, double wb, double la, double lb) {
        t.Row(label, {Ratio(wa, wb), "", "", Ratio(la, lb), "", ""});
    };
    // The index operator creates an empty entry for a key that is missing, and a later row made by
    // both would then print that entry and not dashes. Use it only for figures that were surely
    // measured; "track" is not one of them.
    auto med = [](Figures& f, const char* k) { return f[k].median; };

    Table main({"", SceneTitle(wizard), "p90", "n", SceneTitle(large), "p90", "n"});
    main.Section("ours");
    both(main, "whole composition (fill + frames copied and blended)", "apply");
    both(main, "whole composition, every FrameCache made anew", "applyCold");
    both(main, "RenderLayer of one button, its look new (from scratch)", "render");
    both(main, "RenderLayer of one button, to a frame shown before", "switch");
    both(main, "hover change (WM_MOUSEMOVE, button to button)", "hover");
    both(main, "click (WM_LBUTTONDOWN + WM_LBUTTONUP)", "click");
    both(main, "WM_ERASEBKGND, whole window", "erase");
    both(main, "HitTest over the lowest layer", "hitLowest");
    main.Section("references");
    both(main, "previous design: GDI+ fill + GDI+ cached bitmaps", "previous");
    both(main, "previous design: paint through GDI+ (DrawImageRectI)", "previousPaint");
    both(main, "naive design (sources, bicubic, alpha matrix; no captions)", "naive");
    both(main, "floor, C++ loop, straight-alpha frames", "floor");
    both(main, "floor, C++ loop, premultiplied frames", "floorPm");
    both(main, "floor, premultiplied frames, SSE2 (4 pixels a step)", "floorSse2");
    both(main, "paint with a bare BitBlt from a DIB section", "bitblt");
    main.Section("ratios");
    ratio(main, "ours / naive (whole composition)", med(wf, "apply"), med(wf, "naive"),
          med(lf, "apply"), med(lf, "naive"));
    ratio(main, "ours / previous design (whole composition)", med(wf, "apply"), med(wf, "previous"),
          med(lf, "apply"), med(lf, "previous"));
    ratio(main, "ours / previous design (WM_ERASEBKGND)", med(wf, "erase"),
          med(wf, "previousPaint"), med(lf, "erase"), med(lf, "previousPaint"));
    ratio(main, "ours / floor (whole composition; goal <= 3x)", med(wf, "apply"), med(wf, "floor"),
          med(lf, "apply"), med(lf, "floor"));
    ratio(main, "ours / premultiplied floor", med(wf, "apply"), med(wf, "floorPm"),
          med(lf, "apply"), med(lf, "floorPm"));
    ratio(main, "ours / SSE2 floor", med(wf, "apply"), med(wf, "floorSse2"), med(lf, "apply"),
          med(lf, "floorSse2"));
    ratio(main, "WM_ERASEBKGND / BitBlt (goal <= 3x)", med(wf, "erase"), med(wf, "bitblt"),
          med(lf, "erase"), med(lf, "bitblt"));
    // The divisor is what a full redraw would cost. With 2 ms for the composition, 1 ms for the
    // erase and 0.6 ms for the hover, the quotient is 0.2: the hover change takes a fifth of
    // redrawing the whole window.
    ratio(main, "hover / (whole composition + WM_ERASEBKGND)", med(wf, "hover"),
          med(wf, "apply") + med(wf, "erase"), med(lf, "hover"),
          med(lf, "apply") + med(lf, "erase"));
    main.Row("floors = ours within (levels per channel)",
             {std::to_string(wizardFloorDiff), "", "", std::to_string(largeFloorDiff), "", ""});
    main.Row("previous design = ours within (levels per channel)",
             {std::to_string(wizardPreviousDiff), "", "", std::to_string(largePreviousDiff), "", ""});
    main.Print();

    std::printf("\nWhere the time goes: single calls as ours makes them\n");
    Table parts({"", "wizard", "p90", "n", "large", "p90", "n"});
    parts.Section("composition");
    both(parts, "fill loop alone, whole buffer (for reference)", "fill");
    both(parts, "FillAndDrawBackground: fill + background, one pass", "drawBg");
    both(parts, "DrawFrame, one button", "drawButton");
    both(parts, "FrameCache made + released, background", "cacheBg");
    both(parts, "FrameCache made + released, one button", "cacheButton");
    both(parts, "RebuildBackBuffer of a composed buffer (new buffer, every FrameCache dropped)", "rebuild");
    parts.Section("composition, previous design");
    both(parts, "GdipFillRectangleI, whole buffer", "prevFill");
    both(parts, "GdipDrawCachedBitmap, background", "prevDrawBg");
    both(parts, "GdipDrawCachedBitmap, one button", "prevDrawButton");
    both(parts, "GdipDrawImageRectRect, bicubic, background stretched", "bicubicBg");
    parts.Section("RenderLayer of one button");
    both(parts, "blank ARGB frame + graphics, made and released", "blank");
    both(parts, "GdipDrawImageRectRect, bicubic, alpha matrix (1:1)", "bicubic");
    both(parts, "caption (GdipDrawString)", "caption");
    both(parts, "RedrawWindow (invalidate its rectangle)", "invalidate");
    parts.Section("painting, previous design");
    both(parts, "GdipCreateFromHDC + delete, window DC", "fromHdc");
    parts.Section("pointer");
    both(parts, "GetCursorPos + ScreenToClient, the cursor just moved", "cursor");
    both(parts, "_TrackMouseEvent (TME_LEAVE), asked again after a leave", "track");
    both(parts, "_TrackMouseEvent (TME_QUERY), a hover change while the leave is tracked", "query");
    both(parts, "HitTest at button B", "hitB");
    both(parts, "GdipGetImageWidth + GdipGetImageHeight", "imageSize");
    both(parts, "GdipBitmapGetPixel (through ReadPixel)", "readPixel");
    // What one hover change is made of (HoverOnto in the window procedure):
    // the cursor read and one HitTest, two frame switches (leaving one
    // button, entering the other), one composition of the two rectangles, the
    // query of the leave tracking and one request to repaint both.
    parts.Section("hover change, from its parts");
    both(parts, "RenderLayer of one button, to a frame shown before", "switch");
    both(parts, "the two buttons' rectangles composed", "rects2");
    both(parts, "one RedrawWindow for both rectangles", "invalidate2");
    // The switch counts twice, for the button left and the button entered. With 0.01 for the
    // cursor, 0.01 for the hit test, 0.02 a switch, 0.10 for the rectangles, 0.01 for the query
    // and 0.03 for the repaint request, the sum is 0.20 ms. A sum of medians is not the median of
    // the sum, so the measured row below can differ somewhat.
    auto hoverParts = [&](Figures& f) {
        return med(f, "cursor") + med(f, "hitB") + 2 * med(f, "switch") + med(f, "rects2") +
               med(f, "query") + med(f, "invalidate2");
    };
    parts.Row("cursor + HitTest + 2 x switch + rectangles + query + RedrawWindow",
              {Ms(hoverParts(wf)), "", "", Ms(hoverParts(lf)), "", ""});
    parts.Row("measured hover change", {Ms(med(wf, "hover")), "", "", Ms(med(lf, "hover")), "", ""});
    parts.Print();

    std::printf("\nHidden layers above the wizard's 12 layers\n");
    Table hid({"", "0 hidden", "p90", "n", "100 hidden", "p90", "n", "1000 hidden", "p90", "n"});
    auto hrow = [&](const char* label, const std::string& key) {
        std::vector<std::string> c;
        for (int k = 0; k < 3; ++k) {
            std::vector<std::string> cells = Cells(hf[key + std::to_string(k)]);
            c.insert(c.end(), cells.begin(), cells.end());
        }
        hid.Row(label, c);
    };
    hrow("ApplyChanges", "apply");
    hrow("hover change", "hover");
    hrow("click", "click");
    hrow("HitTest over the lowest layer", "hitLowest");
    hid.Row("AddImgToLayers, per hidden layer added",
            {"-", "", "", Ms(addMs[1]), "", "", Ms(addMs[2]), "", ""});
    hid.Print();

    std::printf("\nMany visible layers: %s (28x28 images and buttons)\n", gridTitle.c_str());
    Table many({"", "median", "p90", "n"});
    many.Row("HitTest over 1000 layers (point on the lowest)", Cells(gf["hitLowest"]));
    many.Row("ApplyChanges", Cells(gf["apply"]));
    many.Row("hover change (996 layers above the buttons)", Cells(gf["hover"]));
    many.Print();

    std::printf("\nMemory per layer, large scene (%d layers with captions; bytes)\n", memory.layers);
    Table mem({"", "heap blocks", "private pages"});
    // The first AddImgToLayers after the background's composition makes a new
    // back buffer, whose pages ApplyChanges commits again: private pages go
    // down by its size after the layers and up again after composing.
    mem.Row("per layer, after AddImgToLayers + SetImgText (the composed buffer replaced)",
            {Bytes(memory.heapPerLayer), Bytes(memory.privatePerLayer)});
    mem.Row("per layer, after ApplyChanges (with FrameCache)",
            {Bytes(memory.heapComposed), Bytes(memory.privateComposed)});
    // The composed figures include what the layers held before, so the difference is the share of
    // ApplyChanges alone: 5000 after and 1000 before give 4000. It can be negative for pages that
    // were given back.
    mem.Row("of which ApplyChanges added (frame caches; the new buffer's pages)",
            {Bytes(memory.heapComposed - memory.heapPerLayer),
             Bytes(memory.privateComposed - memory.privatePerLayer)});
    mem.Row("its source picture loaded alone (no decode shared)",
            {Bytes(memory.heapPerSource), Bytes(memory.privatePerSource)});
    mem.Row("for reference: Width x Height x 4 (one frame)", {Bytes(memory.frameBytes), ""});
    mem.Row("for reference: picture pixels x 4 (the strip)", {Bytes(memory.sourceBytes), ""});
    mem.Row("decoded pictures x 4, each counted once, per layer (its share)",
            {Bytes(memory.sharedBytes), ""});
    // Takes the layer's share of the decoded pictures off, then divides by the frames it holds.
    // With 13000 bytes, a share of 3000 and frames of 8000, one held frame gives 10000 / 8000 =
    // 1.25x; 23000 bytes with two held frames give the same.
    auto frames = [&](double bytes, int held) {
        char b[64];
        std::snprintf(b, sizeof b, "%.2fx", (bytes - memory.sharedBytes) / (held * memory.frameBytes));
        return std::string(b);
    };
    mem.Row("(after ApplyChanges - share) / one frame (goal <= 1.25x)",
            {frames(memory.heapComposed, 1), frames(memory.privateComposed, 1)});
    mem.Row("per layer, after every layer was hovered once",
            {Bytes(memory.heapHovered), Bytes(memory.privateHovered)});
    mem.Row("(after hovering - share) / two frames shown (goal <= 1.25x)",
            {frames(memory.heapHovered, 2), frames(memory.privateHovered, 2)});
    mem.Section("the background, stretched to the window, before any layer");
    mem.Row("the background made and composed (the buffer's pages are no heap block)",
            {Bytes(memory.heapBackground), Bytes(memory.privateBackground)});
    mem.Row("for reference: the back buffer and the background's frame, 4 bytes a pixel",
            {Bytes(memory.backgroundPixels), ""});
    mem.Row("for reference: its decoded picture x 4", {Bytes(memory.backgroundPicture), ""});
    // The same idea for the background: 6000000 bytes with a decoded picture of 1000000 and
    // 4000000 bytes of pixels give 1.25x. What lies above 1 is overhead beyond the buffer and the
    // frame.
    auto ofPixels = [&](double bytes) {
        char b[64];
        std::snprintf(b, sizeof b, "%.2fx",
                      (bytes - memory.backgroundPicture) / memory.backgroundPixels);
        return std::string(b);
    };
    mem.Row("(background - its picture) / the buffer and its frame (goal <= 1.25x)",
            {ofPixels(memory.heapBackground), ofPixels(memory.privateBackground)});
    mem.Print();
    std::printf("Busy heap blocks are what the layers hold; private pages follow the heaps' "
                "commits, and a heap fills the pages that earlier work freed before it commits "
                "new ones.\n");
    if (Warnings()) std::printf("\n%d warnings (see stderr)\n", Warnings());

    std::printf("\nThe goals' scenes\n");
    RunGoals();
    // Comes last on this path, as on the goals-only one, because RunGoals still builds windows
    // that need the library.
    UninitSkinor();
    return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    // The installer has comctl32 loaded before the library's load routine runs.
    ::LoadLibraryA("comctl32.dll");
    // An executable gets no DllMain call, so the library's attach routine is called by hand. It
    // has to run before Run makes the first skinned window.
    api::OnProcessAttach();
    return bench::Run(argc, argv);
}
