// The benchmark's shared pieces: timing with medians, generated pictures,
// real skinned windows, memory samples and the reference compositions that
// ours is measured against.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/edit.h"
#include "core/records.h"
#include "input/window.h"
#include "render/canvas.h"

namespace bench {

// ---- timing -------------------------------------------------------------

struct Stats {
    double median = 0;  // milliseconds
    double p90 = 0;
    int reps = 0;
};

double NowMs();
// Scales every measuring time (0.2 for a quick run).
void SetTimeScale(double scale);

// One figure to measure: `body` is timed alone, run after run.
struct Case {
    std::string key;
    std::function<void()> body;
    std::function<void()> prepare = {};  // untimed, before each run
    std::function<void()> enter = {};    // untimed, when the runner turns to this case
    std::function<void()> leave = {};    // untimed, when it turns to the next
    double seconds = 1.0;                // timed runs wanted, scaled; at least 15, at most 5000
};
using Figures = std::map<std::string, Stats>;
// Runs the cases in turns (3 untimed warm-up runs first), about 50 ms or 250
// runs per turn, until each has had its time, so that the machine's changing
// load touches all of them alike. Adds one Stats per case to `out`.
void MeasureTogether(const std::vector<Case>& cases, Figures& out);

// ---- pictures (GDI+ used directly: the benchmark only makes files) ------

void StartGdiplus();
std::string TempFolder();
// A PNG of w x h whose pixels fn(x, y) gives as straight ARGB.
std::string WritePng(const std::string& name, int w, int h,
                     const std::function<uint32_t(int, int)>& fn);
// An opaque gradient with a faint pattern.
std::string BackgroundPicture(const std::string& name, int w, int h);
// A vertical strip of `frames` rounded panels with soft edges, one shade per
// frame; frames 4 to 7 carry a check mark.
std::string StripPicture(const std::string& name, int w, int frameHeight, int frames,
                         uint32_t rgb);
// An ellipse with a soft alpha edge on a transparent ground.
std::string SoftPicture(const std::string& name, int w, int h, uint32_t rgb);
// A picture opaque on the left that fades to transparent over its right quarter.
std::string SidePicture(const std::string& name, int w, int h);

// Saves a GDI+ bitmap as a PNG file (for looking at a scene).
bool SavePng(const void* gpBitmap, const std::string& path);
// Straight ARGB pixels of a GDI+ bitmap, top-down, width x height.
std::vector<uint32_t> ReadPixels(const void* gpBitmap, int* width, int* height);

// ---- skinned windows ----------------------------------------------------

struct Scene {
    std::string name;
    HWND wnd = nullptr;
    int width = 0, height = 0;
    int32_t lowest = 0;  // the layer a HitTest "over the lowest layer" finds
    POINT lowestPoint{};
    int32_t buttonA = 0, buttonB = 0;  // the hover change moves between these
    POINT pointA{}, pointB{};
    int visibleElements = 0;  // background included
    core::TSkinor& UI() const;
};

// A visible WS_POPUP window whose outer and client rectangles agree.
HWND CreateBenchWindow(int x, int y, int w, int h);
// Detaches the skin and destroys the window.
void DestroyScene(Scene& s);
// 500 x 360: a stretched background and 12 layers (side image, logo, title with caption,
// three check boxes, three radio buttons, three push buttons, with captions).
Scene BuildWizard(int x, int y);
// What adding layers cost in memory, per layer.
struct LayerMemory {
    int layers = 0;
    double heapPerLayer = 0, privatePerLayer = 0;      // after AddImgToLayers and SetImgText
    double heapComposed = 0, privateComposed = 0;      // after the next ApplyChanges
    double heapPerSource = 0, privatePerSource = 0;    // the same pictures loaded alone
    double frameBytes = 0;                             // Width x Height x 4, mean
    double sourceBytes = 0;                            // picture width x height x 4, mean
    double sharedBytes = 0;   // distinct decoded pictures' pixels x 4, per layer
    double heapHovered = 0, privateHovered = 0;        // after every layer was hovered once
    // The background, made and composed before the layers: what it costs, and
    // the pixels of the back buffer and of its frame, 4 bytes each.
    double heapBackground = 0, privateBackground = 0;
    double backgroundPixels = 0, backgroundPicture = 0;
};
// 1280 x 800: a stretched background and 200 layers in a grid (images, buttons, check
// boxes, radio buttons; the last three with captions). Fills `memory` if given.
Scene BuildLarge(int x, int y, LayerMemory* memory = nullptr);
// 1280 x 800: background and `count` small visible layers in a grid.
Scene BuildGrid(int x, int y, int count);
// Appends hidden push buttons above every visible layer.
void AddHiddenLayers(Scene& s, int count);
// Repaints nothing: validates the window and dispatches what is queued.
void Settle(HWND wnd);
// Moves the real cursor to client coordinates and sends a pointer message.
void PointerMessage(HWND wnd, UINT msg, POINT client);

// ---- the figures every scene shares (cases.cpp) ---------------------------

// The figures the ratios are made of get three seconds of runs.
constexpr double kMain = 3.0;
int Warnings();
void Progress(const Scene& s, const char* what);
void Warn(const Scene& s, const char* what, int count);
// ApplyChanges, then the queue dispatched with nothing painted.
void Recompose(Scene& s);
LPARAM At(POINT p);
void CursorTo(HWND wnd, POINT client);
// Brings the scene's window above the others (scenes overlap on the screen),
// so that the pointer messages it is measured with are its own.
void Raise(Scene& s);
// Runs that did not end as they should; reported after measuring.
struct Misses {
    int hover = 0, click = 0, hit = 0;
    void Report(const Scene& s) const;
};
// ApplyChanges with every frame cache made.
Case ApplyWarm(Scene& s, const std::string& key = "apply");
// One WM_MOUSEMOVE that moves the hover from button A to B or back, all the
// window procedure does for it; the cursor is already where the message says.
Case Hover(Scene& s, Misses& m, const std::string& key = "hover");
// Press and release over button B, which the pointer already hovers.
Case Click(Scene& s, Misses& m, const std::string& key = "click");
Case HitLowest(Scene& s, Misses& m, const std::string& key = "hitLowest");
// GetCursorPos and ScreenToClient, the cursor just moved between the two
// buttons as it is before each hover change (Wine asks the X server where the
// pointer is when it has not heard of a move for a while).
Case CursorRead(Scene& s, const std::string& key = "cursor");
// A whole composition: the fill and every visible element's frame, each
// frame cache made already.
Case WholeComposition(Scene& s, const std::string& key = "apply");
// The pieces of one hover change, as the window procedure runs them:
// RenderLayer of button B switching between its normal and hover frames
// (both shown before), the composition of the two buttons' rectangles (the
// change log naming both), the one request to repaint both, and the query
// whether the leave is tracked.
Case FrameSwitch(Scene& s, const std::string& key = "switch");
Case TwoRectangles(Scene& s, const std::string& key = "rects2");
Case RepaintRequest(Scene& s, const std::string& key = "invalidate2");
Case LeaveQuery(Scene& s, const std::string& key = "query");

// ---- the goals' scenes (goals.cpp) ----------------------------------------

// Window sizes by layer counts, startup from shared files, a large layer's
// state change, HitTest against ready rectangles, the wizard's hover against
// the composition of its changed rectangles; prints its own tables.
// `only` names one group (wizard, startup, hit, sweep); empty for all.
void RunGoals(const std::string& only = "");
// Huge elements in a 1280 x 800 window (the goals' group "huge").
void RunHuge();

// ---- memory -------------------------------------------------------------

struct MemorySample {
    int64_t heapBytes = 0;     // busy blocks of every process heap
    int64_t privateBytes = 0;  // committed private pages
};
MemorySample SampleMemory();

// ---- reference compositions ---------------------------------------------

// The naive design: on every composition the fill and every visible element
// drawn from its source picture, bicubic, through its alpha matrix, into a
// buffer of the window's size.
class NaiveComposer {
public:
    explicit NaiveComposer(core::TSkinor& ui);
    ~NaiveComposer();
    NaiveComposer(const NaiveComposer&) = delete;
    NaiveComposer& operator=(const NaiveComposer&) = delete;
    void Compose();

private:
    struct Impl;
    Impl* impl_;
};

// The previous design: a GDI+ bitmap as the back buffer, GdipFillRectangleI,
// one GDI+ cached bitmap per element made on first use and kept, and
// painting through GdipDrawImageRectI.
class PreviousComposer {
public:
    explicit PreviousComposer(core::TSkinor& ui);
    ~PreviousComposer();
    PreviousComposer(const PreviousComposer&) = delete;
    PreviousComposer& operator=(const PreviousComposer&) = delete;
    void Compose();
    void Fill();
    void Draw(int32_t index);  // -1 the background
    void DropCaches();
    void Paint(HDC dc) const;
    // Largest difference of one channel from the back buffer ours composed.
    int MaxDifferenceFrom(core::TSkinor& ui) const;

private:
    struct Impl;
    Impl* impl_;
};

// The floor: the same fill and per-pixel alpha blends of the ready frames as a
// plain C++ loop into a 32-bit buffer: frames straight, premultiplied, or
// premultiplied and blended four pixels at a time with SSE2 (the build targets
// plain i686, so the compiler itself never vectorizes).
class FloorComposer {
public:
    enum Mode { kStraight, kPremultiplied, kSse2 };
    FloorComposer(core::TSkinor& ui, Mode mode);
    void Compose();
    // Largest difference of one channel from the back buffer ours composed.
    int MaxDifferenceFrom(core::TSkinor& ui) const;

private:
    struct Frame {
        int left, top, width, height;
        std::vector<uint32_t> pixels;
    };
    Mode mode_;
    int width_, height_;
    uint32_t fill_;
    std::vector<Frame> frames_;
    std::vector<uint32_t> buffer_;
};

// Premultiplied s over opaque d, one pixel; four at a time with SSE2.
uint32_t BlendPremultiplied(uint32_t d, uint32_t s);
void BlendRowSse2(uint32_t* d, const uint32_t* s, int n);

// The back buffer's pixels copied into a DIB section of the benchmark's own,
// for painting with a bare BitBlt.
class DibCopy {
public:
    explicit DibCopy(core::TSkinor& ui);
    void BitBltTo(HDC dc) const;

private:
    platform::DibSection dib_;
};

// ---- output -------------------------------------------------------------

// A plain text table: a label column, then cells right-aligned.
class Table {
public:
    explicit Table(std::vector<std::string> header);
    void Section(const std::string& title);
    void Row(const std::string& label, std::vector<std::string> cells);
    void Print() const;

private:
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;  // a lone cell is a section title
};

std::string Ms(double ms);
// a / b with three significant digits and an "x"; "-" when b is not positive.
std::string Ratio(double a, double b);
// Median, p90 and repetitions as three cells.
std::vector<std::string> Cells(const Stats& s);

}  // namespace bench
