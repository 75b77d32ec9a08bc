// Move-only owners over the GDI+ flat API and the few drawing calls the skin
// needs. Only this unit and gdiplus.cpp speak raw GDI+; an empty owner makes
// every call on it, or with it as an argument, do nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Gdiplus {
class GpImage;
class GpBitmap;
class GpGraphics;
class GpImageAttributes;
class GpFont;
class GpFontFamily;
class GpSolidFill;
class GpStringFormat;
}  // namespace Gdiplus

namespace platform {

template <typename T, auto Close>
class Unique {
public:
    Unique() = default;
    explicit Unique(T h) noexcept : h_(h) {}
    Unique(Unique&& o) noexcept : h_(std::exchange(o.h_, T{})) {}
    Unique& operator=(Unique&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    T get() const noexcept { return h_; }
    T release() noexcept { return std::exchange(h_, T{}); }
    T* put() noexcept {
        reset();
        return &h_;
    }
    void reset(T h = T{}) noexcept {
        if (h_) Close(h_);
        h_ = h;
    }
    explicit operator bool() const noexcept { return h_ != T{}; }

private:
    T h_{};
};

// Straight ARGB pixels in the library's own memory, rows from the top, no
// gaps, shared by whoever holds them: an element's frame keeps one block that
// its GDI+ bitmap draws into and its frame cache reads, so the frame's pixels
// are held once.
class PixelBlock {
public:
    PixelBlock() = default;
    PixelBlock(const PixelBlock&) = default;
    PixelBlock& operator=(const PixelBlock&) = default;
    PixelBlock(PixelBlock&& o) noexcept
        : px_(std::move(o.px_)), width_(std::exchange(o.width_, 0)),
          height_(std::exchange(o.height_, 0)) {}
    PixelBlock& operator=(PixelBlock&& o) noexcept {
        px_ = std::move(o.px_);
        width_ = std::exchange(o.width_, 0);
        height_ = std::exchange(o.height_, 0);
        return *this;
    }
    // width x height pixels, not initialised; empty for sizes of zero or
    // less, of more than 2 GB, or that memory cannot hold.
    static PixelBlock Allocate(int width, int height) noexcept;
    uint32_t* data() const noexcept { return px_.get(); }
    uint32_t& operator[](size_t i) const noexcept { return px_[i]; }
    size_t size() const noexcept { return size_t(width_) * size_t(height_); }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    // Holders of these pixels, for tests.
    long Holders() const noexcept { return px_.use_count(); }
    explicit operator bool() const noexcept { return bool(px_); }
    void reset() noexcept { *this = PixelBlock(); }

private:
    std::shared_ptr<uint32_t[]> px_;
    int width_ = 0, height_ = 0;
};

struct FrameCacheData;  // below, with the pixel bitmaps it parks

// Deleters; each also lowers the live-object count.
void DisposeBitmap(Gdiplus::GpBitmap* p) noexcept;
void DeleteGraphics(Gdiplus::GpGraphics* p) noexcept;
void DeleteFrameCache(FrameCacheData* p) noexcept;
void DisposeImageAttributes(Gdiplus::GpImageAttributes* p) noexcept;
void DeleteFont(Gdiplus::GpFont* p) noexcept;
void DeleteFontFamily(Gdiplus::GpFontFamily* p) noexcept;
void DeleteBrush(Gdiplus::GpSolidFill* p) noexcept;
void DeleteStringFormat(Gdiplus::GpStringFormat* p) noexcept;

using Bitmap = Unique<Gdiplus::GpBitmap*, &DisposeBitmap>;
using Graphics = Unique<Gdiplus::GpGraphics*, &DeleteGraphics>;
// Counted as a live object like the GDI+ objects, so that leak checks see it.
using FrameCache = Unique<FrameCacheData*, &DeleteFrameCache>;
using ImageAttributes = Unique<Gdiplus::GpImageAttributes*, &DisposeImageAttributes>;
using Font = Unique<Gdiplus::GpFont*, &DeleteFont>;
using FontFamily = Unique<Gdiplus::GpFontFamily*, &DeleteFontFamily>;
using SolidBrush = Unique<Gdiplus::GpSolidFill*, &DeleteBrush>;
using StringFormat = Unique<Gdiplus::GpStringFormat*, &DeleteStringFormat>;

// A GDI+ bitmap over a pixel block it shares: an element's rendered frame,
// which GDI+ can draw into and read, and which the library reads and
// composes from the block itself. Converts to the bitmap for the drawing
// calls. The bitmap goes before the pixels it borrows.
class PixelBitmap {
public:
    PixelBitmap() = default;
    PixelBitmap(PixelBitmap&& o) noexcept : pixels_(std::move(o.pixels_)), view_(std::move(o.view_)) {}
    PixelBitmap& operator=(PixelBitmap&& o) noexcept {
        if (this != &o) {
            reset();
            view_ = std::move(o.view_);
            pixels_ = std::move(o.pixels_);
        }
        return *this;
    }
    ~PixelBitmap() { reset(); }
    // A bitmap over `pixels`; empty when the block is empty or GDI+ refuses.
    static PixelBitmap Over(PixelBlock pixels) noexcept;
    const Bitmap& bitmap() const noexcept { return view_; }
    operator const Bitmap&() const noexcept { return view_; }
    Gdiplus::GpBitmap* get() const noexcept { return view_.get(); }
    explicit operator bool() const noexcept { return bool(view_); }
    const PixelBlock& Pixels() const noexcept { return pixels_; }
    void reset() noexcept {
        view_.reset();
        pixels_.reset();
    }

private:
    PixelBlock pixels_;
    Bitmap view_;
};

// A frame cache: a frame's straight ARGB pixels, rows from the top, for
// composition to blend from; an element's cache shares its frame's pixel
// block. Composition cuts each row into runs (render/frame_cache.cpp) so that
// it copies opaque stretches, skips transparent ones and blends only the rest.
struct FrameCacheData {
    struct Run {
        int32_t begin, end;  // [begin, end) within the row
        bool opaque;         // every pixel of the run has alpha 255
    };
    int32_t width = 0, height = 0;
    // Different for every cache made, so that composition can tell a new
    // frame from the one it drew, even at a reused address.
    uint32_t id = 0;
    bool opaque = false;  // every pixel of the frame has alpha 255
    PixelBlock pixels;
    std::vector<Run> runs;          // of every row in turn; transparent stretches left out
    std::vector<uint32_t> rowRuns;  // height + 1 offsets: row y owns runs[rowRuns[y], rowRuns[y + 1])
    // While the frame is put aside for reuse, its bitmap travels inside its
    // cache (ParkBitmap): a kept frame is one object, and it comes back
    // without anything made.
    PixelBitmap parked;
};

// A decoded picture that several elements may hold; its bitmap lives as long
// as its last holder. Converts to the bitmap for the drawing calls.
class Picture {
public:
    Picture() = default;
    // Empty (no bitmap) when `b` is empty or nothing can be allocated.
    static Picture Own(Bitmap b) noexcept;
    // A transparent picture of this size that holds no pixels: drawing it
    // draws nothing, as drawing a bitmap of transparent pixels would, and a
    // blank layer of any size costs no memory for them. Its size is its own
    // (Width, Height); it is empty only when nothing can be allocated.
    static Picture Blank(int width, int height) noexcept;
    const Bitmap& bitmap() const noexcept;
    operator const Bitmap&() const noexcept { return bitmap(); }
    Gdiplus::GpBitmap* get() const noexcept { return bitmap().get(); }
    explicit operator bool() const noexcept { return bool(bitmap()); }
    // Pixel size, read once when the picture was made; 0 for an empty one.
    unsigned Width() const noexcept { return shared_ ? shared_->width : 0; }
    unsigned Height() const noexcept { return shared_ ? shared_->height : 0; }
    long Holders() const noexcept { return shared_.use_count(); }
    // Tells pictures apart without touching the bitmap.
    const void* Identity() const noexcept { return shared_.get(); }

private:
    friend Picture LoadPicture(const wchar_t* path, int* status) noexcept;
    // A holder of `b` with the size given; empty when it cannot be allocated.
    static Picture Make(Bitmap b, unsigned width, unsigned height) noexcept;
    struct Shared {
        Bitmap bitmap;
        unsigned width = 0, height = 0;
    };
    std::shared_ptr<const Shared> shared_;
};

struct RectF {
    float X = 0, Y = 0, Width = 0, Height = 0;
};

// GDI+ objects, GDI handles and frame caches made by this library and not yet
// released.
int LiveObjects() noexcept;
void AdjustLiveObjects(int delta) noexcept;

// GDI+ start and stop; GdiplusStart returns 0 when GDI+ could not start.
ULONG_PTR GdiplusStart() noexcept;
void GdiplusStop(ULONG_PTR token) noexcept;

constexpr int kPixelFormat32bppARGB = 0x26200A;
constexpr int kInterpolationHighQualityBicubic = 7;
constexpr int kTextRenderingClearTypeGridFit = 5;
constexpr int kUnitPoint = 3;
// StringFormatFlagsNoWrap: a line breaks only where the text breaks it.
constexpr int kStringFormatNoWrap = 0x1000;

// A picture read from a file and decoded into memory (the file is not held
// open); empty when the file cannot be read as a picture. GDI+'s status of
// opening the file goes to *status when given.
Bitmap CreateBitmapFromFile(const wchar_t* path, int* status = nullptr) noexcept;
// The picture of a file, decoded once for every holder while the file keeps
// its size and last write time; a file changed on disk (or one whose
// attributes cannot be read) is decoded again. Empty bitmap for a file that
// cannot be read as a picture. GDI+'s status of opening the file goes to
// *status when given; a picture shared from an earlier decode gives 0 (Ok).
Picture LoadPicture(const wchar_t* path, int* status = nullptr) noexcept;
// Decoded pictures held by anyone, for tests.
int SharedPictures() noexcept;
// A width x height ARGB bitmap with every pixel transparent black; empty for
// sizes GDI+ refuses (zero, negative, or too large to allocate).
Bitmap CreateBlankBitmap(int width, int height) noexcept;
// A width x height ARGB bitmap over the caller's pixels (rows from the top,
// no gaps), which must outlive it; empty when GDI+ refuses.
Bitmap BitmapOnPixels(uint32_t* pixels, int width, int height) noexcept;
// Pixel size; 0 for an empty bitmap or one that holds no picture.
unsigned ImageWidth(const Bitmap& b) noexcept;
unsigned ImageHeight(const Bitmap& b) noexcept;
// The ARGB value of one pixel, or false when it cannot be read.
bool ReadPixel(const Bitmap& b, int x, int y, uint32_t* argb) noexcept;

Graphics GraphicsOnBitmap(const Bitmap& b) noexcept;
Graphics GraphicsOnDC(HDC dc) noexcept;
void SetInterpolationMode(const Graphics& g, int mode) noexcept;
void SetTextRenderingHint(const Graphics& g, int hint) noexcept;
// Moves the world's origin to (dx, dy) of the surface: what is drawn at world
// point p lands on surface point p + (dx, dy).
void TranslateTransform(const Graphics& g, float dx, float dy) noexcept;
// The part of the surface drawing can reach, in world coordinates, rounded
// out to whole pixels; empty for an empty surface.
RECT VisibleBounds(const Graphics& g) noexcept;

void FillRectangle(const Graphics& g, const SolidBrush& brush, int x, int y, int w, int h) noexcept;
// Draws the source rectangle (pixels) of an image scaled into the destination
// rectangle through optional image attributes.
void DrawImageRectRect(const Graphics& g, const Bitmap& image, RectF dst, RectF src,
                       const ImageAttributes& attributes) noexcept;
// Blends width x height non-premultiplied ARGB pixels (rows from the top)
// over the surface, unscaled, with their top-left corner at (x, y).
void DrawPixels(const Graphics& g, int x, int y, int width, int height,
                const uint32_t* argb) noexcept;
// A frame cache holding a copy of the bitmap's pixels, its runs not cut yet;
// empty when the bitmap holds no pixels or the copy cannot be made.
FrameCache CopyToFrameCache(const Bitmap& b) noexcept;
// A frame cache sharing the pixels of `frame`, its runs not cut yet; empty
// when the frame holds no pixels or there is no memory.
FrameCache ShareToFrameCache(const PixelBitmap& frame) noexcept;
// Puts a frame's bitmap into its cache and takes it out again; nothing is
// made or released, and the pair counts as one live object while parked.
void ParkBitmap(const FrameCache& cache, PixelBitmap frame) noexcept;
PixelBitmap UnparkBitmap(const FrameCache& cache) noexcept;
// Copies every pixel of `from` into the block with its top-left corner at
// (x, y) of the block. False, with the block untouched, when it does not fit
// or a lock fails.
bool CopyIntoBlock(const PixelBlock& to, int x, int y, const Bitmap& from) noexcept;
// Copies the frame-sized piece of `source` whose top-left corner is (sx, sy)
// into the blank `frame`, where that gives exactly what drawing it 1:1
// through identity attributes gives: every pixel of the piece opaque or fully
// transparent (the latter leaving the frame's transparent black), the part
// outside the picture left transparent. False, with the frame untouched,
// when some pixel of the piece is partly transparent or a lock fails.
bool CopyPieceExactly(const Bitmap& frame, const Bitmap& source, int sx, int sy) noexcept;
// Copies w x h pixels from (fromX, fromY) of `from` to (toX, toY) of `to`,
// alpha included, nothing blended. False, with `to` untouched, when either
// rectangle is not wholly inside its bitmap or a lock fails.
bool CopyPixels(const Bitmap& to, int toX, int toY, const Bitmap& from, int fromX, int fromY,
                int w, int h) noexcept;
// The alpha of one pixel of a frame cache, or false outside it.
bool ReadAlpha(const FrameCache& c, int x, int y, uint32_t* alpha) noexcept;

ImageAttributes CreateImageAttributes() noexcept;
// A 5 x 5 row-major colour matrix for bitmaps, enabled, default flags.
void SetColorMatrix(const ImageAttributes& a, const float (&m)[25]) noexcept;
// Attributes whose colour matrix (for bitmaps, enabled, default flags) is
// `matrix`, made once for every holder of the same matrix and never changed
// afterwards: an element's alpha attributes are one GDI+ object per alpha
// factor in use (each costs some 1.2 KB under Wine, an eighth of a 120 x 30
// button's frame). Each holder counts as a live object and releases its
// hold; the object goes with its last holder. Nothing may set another
// matrix on them.
ImageAttributes SharedAttributes(const float (&matrix)[25]) noexcept;

SolidBrush CreateBrush(uint32_t argb) noexcept;
uint32_t BrushColor(const SolidBrush& b) noexcept;

FontFamily CreateFontFamily(const wchar_t* name) noexcept;
// The system's generic sans-serif family, what GDI+ offers where a family
// named by a script is not installed (under Wine, the first of Arial,
// Liberation Sans and DejaVu Sans that is installed).
FontFamily GenericSansSerifFamily() noexcept;
// The family's name; empty for an empty family.
std::wstring FamilyName(const FontFamily& family);
// The name of a GDI+ status value, for diagnostics.
const char* StatusName(int status) noexcept;
Font CreateGpFont(const FontFamily& family, float size, int style, int unit) noexcept;
// A font of the family, style and unit of `font` at another size; empty when
// `font` is or GDI+ refuses.
Font ResizedFont(const Font& font, float size) noexcept;
StringFormat CreateStringFormat(int flags, LANGID language) noexcept;
void SetStringAlignment(const StringFormat& f, int align, int lineAlign) noexcept;
// The font's line spacing in pixels on the surface; 0 when GDI+ refuses.
float FontHeight(const Graphics& g, const Font& font) noexcept;
// The format's vertical (line) alignment, 0 (near) for an empty format.
int LineAlignment(const StringFormat& f) noexcept;

// What GDI+ lays out of a string in a layout rectangle: the characters of the
// lines it lays out (a last, partly visible line included), their
// number and the size of their bounds.
struct TextFit {
    int fitted = 0;
    int lines = 0;
    float height = 0;
    float width = 0;
};
// Measures the first `length` characters of `text`; a `lineAlign` of 0 to 2
// replaces the format's vertical alignment, -1 keeps it. False when GDI+
// refuses.
bool MeasureString(const Graphics& g, const wchar_t* text, int length, const Font& font,
                   RectF layout, const StringFormat& format, int lineAlign, TextFit* fit) noexcept;

// Draws the first `length` characters of `text` (-1: up to its terminator),
// clipped to the layout rectangle as GDI+ clips it, under Wine as well. A
// `lineAlign` of 0 to 2 replaces the format's vertical alignment, -1 keeps it.
void DrawString(const Graphics& g, const wchar_t* text, int length, const Font& font, RectF layout,
                const StringFormat& format, int lineAlign, const SolidBrush& brush) noexcept;

}  // namespace platform
