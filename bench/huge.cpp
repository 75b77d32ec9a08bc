// Huge elements in a 1280 x 800 window: the first render of a stretched
// layer of 2000 x 2000, 5000 x 5000 and 8000 x 8000, a check box of
// 8000 x 8000 and its state changes, a move and a window resize, against the
// floor: GDI+ drawing the part of the element that shows, alone.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "api/exports.h"
#include "bench.h"
#include "render/geometry.h"

namespace bench {
namespace {

constexpr int kWindowWidth = 1280, kWindowHeight = 800;

// Figures that take seconds each get a few runs only: at least 3 and until
// `seconds` are spent or 15 runs are done, each timed alone after one
// untimed warm-up (skipped for a body that takes more than a second).
Stats TimeFew(const std::function<void()>& body, const std::function<void()>& prepare,
              double seconds) {
    std::vector<double> times;
    double spent = 0;
    if (prepare) prepare();
    double t0 = NowMs();
    body();
    double first = NowMs() - t0;
    if (first > 1000) {
        times.push_back(first);
        spent = first;
    }
    while (times.size() < 3 || (spent < seconds * 1000 && times.size() < 15)) {
        if (prepare) prepare();
        t0 = NowMs();
        body();
        double t = NowMs() - t0;
        times.push_back(t);
        spent += t;
    }
    std::sort(times.begin(), times.end());
    size_t n = times.size();
    double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return Stats{median, times[std::min(n - 1, size_t(std::ceil(0.9 * double(n))) - 1)], int(n)};
}

// GDI+ drawing, bicubic, the piece of the picture that lands in the window's
// w x h pixels of an element of width x height at the origin, into a new
// bitmap of that size: what the shown part of the first render costs at the
// least.
void DrawVisiblePart(const platform::Bitmap& picture, render::SourceRect s, int width,
                     int height, int w, int h) {
    platform::Bitmap frame = platform::CreateBlankBitmap(w, h);
    platform::Graphics g = platform::GraphicsOnBitmap(frame);
    platform::SetInterpolationMode(g, platform::kInterpolationHighQualityBicubic);
    double sx = s.Width / width, sy = s.Height / height;
    platform::DrawImageRectRect(g, picture, {0, 0, float(w), float(h)},
                                {float(s.X), float(s.Y), float(w * sx), float(h * sy)},
                                platform::ImageAttributes());
}

struct Huge {
    HWND wnd = nullptr;
    int32_t index = -1;
    void Drop() {
        if (!wnd) return;
        DetachSkinor(wnd);
        ::DestroyWindow(wnd);
        Settle(nullptr);
        wnd = nullptr;
    }
};

}  // namespace

void RunHuge() {
    std::fprintf(stderr, "goals: huge\n");
    const std::string image = SoftPicture("huge-image.png", 500, 500, 0xC06040);
    const std::string check = StripPicture("huge-check.png", 250, 250, 8, 0x5070A0);
    std::wstring imageWide(image.begin(), image.end());
    platform::Bitmap picture = platform::CreateBitmapFromFile(imageWide.c_str());

    Table t({"", "median", "p90", "n"});
    auto row = [&](const std::string& label, const Stats& s) { t.Row(label, Cells(s)); };
    Huge h;
    auto fresh = [&] {
        h.Drop();
        h.wnd = CreateBenchWindow(0, 0, kWindowWidth, kWindowHeight);
        AttachSkinor(h.wnd, 1, 0x00F0F0F0);
        Settle(h.wnd);
    };
    auto add = [&](const std::string& file, int size, uint8_t kind) {
        h.index = AddImgToLayers(h.wnd, file.c_str(), 0, 0, size, size, 0, 0, 0, core::smStretch,
                                 kind, 1, 1, 1.0f, nullptr);
        ApplyChanges(h.wnd);
    };

    for (int size : {2000, 5000, 8000}) {
        char label[96];
        std::snprintf(label, sizeof label, "%d x %d stretched layer", size, size);
        t.Section(label);
        Stats first = TimeFew([&] { add(image, size, core::ikImage); }, fresh, 3.0);
        render::SourceRect s{0, 0, 500, 500};
        Stats floor = TimeFew(
            [&] { DrawVisiblePart(picture, s, size, size, kWindowWidth, kWindowHeight); }, {}, 1.0);
        row("first render: AddImgToLayers + ApplyChanges", first);
        row("floor: GDI+ draws the 1280 x 800 that shows", floor);
        t.Row("first render / floor", {Ratio(first.median, floor.median), "", ""});
        if (size != 5000) continue;
        fresh();
        add(image, size, core::ikImage);
        int step = 0;
        row("SetImgPosition by 8 px + ApplyChanges", TimeFew([&] {
                int d = (++step % 2) ? -8 : 0;
                SetImgPosition(h.wnd, h.index, d, d);
                ApplyChanges(h.wnd);
            }, {}, 2.0));
        row("window resized 1280 x 800 <-> 1400 x 900 (WM_SIZE)", TimeFew([&] {
                bool big = ++step % 2;
                ::SetWindowPos(h.wnd, nullptr, 0, 0, big ? 1400 : kWindowWidth,
                               big ? 900 : kWindowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
                Settle(h.wnd);
            }, {}, 2.0));
    }

    t.Section("8000 x 8000 stretched check box");
    fresh();
    Stats addCheck = TimeFew([&] { add(check, 8000, core::ikCheckBox); }, fresh, 3.0);
    row("AddImgToLayers + ApplyChanges", addCheck);
    bool checked = false;
    auto toggle = [&] {
        checked = !checked;
        SetImgChecked(h.wnd, h.index, checked);
        ApplyChanges(h.wnd);
    };
    // A new look drops the kept frames: the state comes up for the first time.
    float alpha = 1.0f;
    row("SetImgChecked to a state not shown + ApplyChanges", TimeFew(toggle, [&] {
            alpha = alpha == 1.0f ? 0.999f : 1.0f;
            SetImgAlpha(h.wnd, h.index, alpha);
            ApplyChanges(h.wnd);
        }, 3.0));
    row("SetImgChecked to a state shown before + ApplyChanges", TimeFew(toggle, {}, 2.0));
    h.Drop();
    std::printf("\nHuge elements in a %d x %d window\n", kWindowWidth, kWindowHeight);
    t.Print();
}

}  // namespace bench
