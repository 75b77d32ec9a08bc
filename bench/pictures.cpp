// Generated pictures, written as PNG files with GDI+, and reading a bitmap's
// pixels back. The benchmark calls GDI+ directly only to make and read pictures.
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>

#include "bench.h"

namespace gdi = Gdiplus::DllExports;

namespace bench {
namespace {

// Given directly to GdipSaveImageToFile, which saves a search through the list of installed
// encoders.
const CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

uint32_t Argb(double a, double r, double g, double b) {
    // Clamping comes before the 0.5 for rounding, so the largest value is 255.5, which truncates
    // to 255 and cannot spill into the neighbouring channel.
    auto c = [](double v) { return uint32_t(std::clamp(v, 0.0, 255.0) + 0.5); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Coverage of a rounded rectangle of w x h with corner radius r at the pixel
// centre (x + 0.5, y + 0.5), antialiased over one pixel.
double RoundedCoverage(int x, int y, int w, int h, double r) {
    double px = x + 0.5, py = y + 0.5;
    // The nearest point of the rectangle inset by r. Beside a straight edge the distance to it
    // runs along one axis, in a corner it is measured from the centre of the arc. std::clamp needs
    // w and h to be at least 2 * r.
    double cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
    double d = std::hypot(px - cx, py - cy);
    // With r = 5, pixel (1, 1) lies 4.95 from the arc centre at (5, 5) and gets a coverage of
    // 0.55; pixel (0, 0) lies 6.36 away and gets 0.
    return Clamp01(r - d + 0.5) * Clamp01(std::min({px, py, w - px, h - py}) + 0.5);
}

}  // namespace

void StartGdiplus() {
    static ULONG_PTR token = 0;
    // A nonzero token means GDI+ is already running, so WritePng can call this for each picture.
    // SavePng and ReadPixels do not call it and rely on GDI+ having been started.
    if (token) return;
    Gdiplus::GdiplusStartupInput in;
    Gdiplus::GdiplusStartup(&token, &in, nullptr);
}

// The folder is made on the first call and its name reused afterwards. The process id keeps
// benchmarks that run at the same time out of each other's files.
std::string TempFolder() {
    static std::string dir;
    if (dir.empty()) {
        char base[MAX_PATH];
        ::GetTempPathA(MAX_PATH, base);
        // No separator is added because GetTempPathA returns a path that ends in a backslash.
        dir = std::string(base) + "skinor-bench-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(dir.c_str(), nullptr);
    }
    return dir;
}

std::string WritePng(const std::string& name, int w, int h,
                     const std::function<uint32_t(int, int)>& fn) {
    StartGdiplus();
    std::string path = TempFolder() + "\\" + name;
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = fn(x, y);
    Gdiplus::GpBitmap* b = nullptr;
    // The bitmap uses the memory of px without copying it, so px has to stay alive and unresized
    // until GdipDisposeImage below. The stride is w * 4 bytes as the rows are packed.
    gdi::GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppARGB,
                                   reinterpret_cast<BYTE*>(px.data()), &b);
    std::wstring wide(path.begin(), path.end());
    gdi::GdipSaveImageToFile(reinterpret_cast<Gdiplus::GpImage*>(b), wide.c_str(), &kPngEncoder,
                             nullptr);
    gdi::GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(b));
    return path;
}

std::string BackgroundPicture(const std::string& name, int w, int h) {
    return WritePng(name, w, h, [&](int x, int y) {
        double t = double(y) / h, s = double(x) / w;
        // Squares of 8 x 8 pixels, alternately 6 levels brighter in red and green: (8, 0) is
        // raised, (0, 0) and (8, 8) are not.
        double pattern = ((x / 8 + y / 8) % 2) ? 6 : 0;
        return Argb(255, 40 + 60 * s + pattern, 70 + 80 * t + pattern, 140 + 90 * (1 - t));
    });
}

std::string StripPicture(const std::string& name, int w, int frameHeight, int frames,
                         uint32_t rgb) {
    static const double kShade[4] = {1.0, 1.18, 0.8, 0.55};  // normal, hover, pressed, disabled
    // rgb is read as 0xRRGGBB; its top byte is ignored, since alpha comes from the coverage.
    double r0 = (rgb >> 16) & 0xFF, g0 = (rgb >> 8) & 0xFF, b0 = rgb & 0xFF;
    return WritePng(name, w, frameHeight * frames, [&](int x, int y) {
        // Frames are stacked from top to bottom. With a frame height of 20, y = 105 is row 5 of
        // frame 5, which takes the hover shade (5 % 4 = 1) and, being 4 or above, the checked
        // mark.
        int f = y / frameHeight, fy = y % frameHeight;
        double k = kShade[f % 4];
        double cover = RoundedCoverage(x, fy, w, frameHeight, 5.0);
        // Falls from 1.125 in the top row to just above 0.875 in the bottom one. Together with the
        // hover shade this can push a channel past 255, which Argb clamps.
        double light = 1.0 + 0.25 * (0.5 - double(fy) / frameHeight);  // a soft vertical sheen
        double r = r0 * k * light, g = g0 * k * light, b = b0 * k * light;
        // The checked frames show a dark square near the left edge.
        int mark = std::min(frameHeight / 2, 10);
        // For a frame height of 20 the mark is 10 pixels, covering x and fy from 5 to 14.
        if (f >= 4 && x >= 5 && x < 5 + mark && fy >= (frameHeight - mark) / 2 &&
            fy < (frameHeight + mark) / 2)
            r = g = b = 30;
        // A one-pixel darker rim inside the rounded outline.
        if (cover > 0 && (x == 0 || fy == 0 || x == w - 1 || fy == frameHeight - 1)) {
            r *= 0.6;
            g *= 0.6;
            b *= 0.6;
        }
        return Argb(255 * cover, r, g, b);
    });
}

std::string SoftPicture(const std::string& name, int w, int h, uint32_t rgb) {
    double r0 = (rgb >> 16) & 0xFF, g0 = (rgb >> 8) & 0xFF, b0 = rgb & 0xFF;
    return WritePng(name, w, h, [&](int x, int y) {
        // Offsets from the centre are divided by half the size, so d = 1 is the ellipse that
        // touches all four sides.
        double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
        double d = std::sqrt(dx * dx + dy * dy);
        // Opaque up to d = 0.75, then fading to nothing at d = 1; d = 0.9 gives an alpha of 0.4.
        double a = Clamp01((1.0 - d) * 4.0);
        double k = 0.7 + 0.3 * (1 - d);
        return Argb(255 * a, r0 * k, g0 * k, b0 * k);
    });
}

std::string SidePicture(const std::string& name, int w, int h) {
    return WritePng(name, w, h, [&](int x, int y) {
        // Opaque over the left three quarters, then fading towards the right edge. For w = 200, x
        // = 150 still gives 1 and x = 175 gives 0.5.
        double fade = Clamp01(double(w - x) / (w / 4.0));
        double t = double(y) / h;
        return Argb(255 * fade, 20 + 40 * t, 90 + 100 * t, 60 + 20 * ((x / 12) % 2));
    });
}

bool SavePng(const void* gpBitmap, const std::string& path) {
    if (!gpBitmap) return false;
    std::wstring wide(path.begin(), path.end());
    auto* image = static_cast<Gdiplus::GpImage*>(const_cast<void*>(gpBitmap));
    return gdi::GdipSaveImageToFile(image, wide.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}

// Returns the pixels row by row from the top, without padding, as 32-bit ARGB. A null bitmap, an
// empty one or a failed lock gives an empty vector and leaves both sizes at 0.
std::vector<uint32_t> ReadPixels(const void* gpBitmap, int* width, int* height) {
    auto* b = static_cast<Gdiplus::GpBitmap*>(const_cast<void*>(gpBitmap));
    *width = *height = 0;
    if (!b) return {};
    UINT w = 0, h = 0;
    gdi::GdipGetImageWidth(reinterpret_cast<Gdiplus::GpImage*>(b), &w);
    gdi::GdipGetImageHeight(reinterpret_cast<Gdiplus::GpImage*>(b), &h);
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    Gdiplus::Rect r(0, 0, INT(w), INT(h));
    Gdiplus::BitmapData d{};
    // The size test comes first so that an empty bitmap is never locked.
    if (w == 0 || h == 0 ||
        gdi::GdipBitmapLockBits(b, &r, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &d) !=
            Gdiplus::Ok)
        return {};
    for (UINT y = 0; y < h; ++y) {
        // Rows are found through Stride, which may include padding or be negative for a bottom-up
        // bitmap; the signed offset keeps the second case correct.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(d.Scan0) +
                                                      ptrdiff_t(y) * d.Stride);
        std::copy(row, row + w, px.begin() + ptrdiff_t(y) * ptrdiff_t(w));
    }
    gdi::GdipBitmapUnlockBits(b, &d);
    *width = int(w);
    *height = int(h);
    return px;
}

}  // namespace bench
