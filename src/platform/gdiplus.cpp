// The GDI+ flat API behind the owners of gdiplus.h. No status is reported
// upward: a failed creation yields an empty owner.
#include "platform/gdiplus.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <cstring>
#include <memory>
#include <new>

namespace gdi = Gdiplus::DllExports;

namespace platform {
namespace {

int liveObjects = 0;

template <typename T>
T* Counted(Gdiplus::GpStatus status, T* p) noexcept {
    if (status != Gdiplus::Ok) return nullptr;
    if (p) ++liveObjects;
    return p;
}

// Largest pixel count a bitmap may have. Wine computes stride x height in
// 32-bit arithmetic, so a larger request could wrap around to a small block.
constexpr int64_t kMaxBitmapBytes = INT32_MAX;

void DeleteGpCachedBitmap(Gdiplus::GpCachedBitmap* p) noexcept {
    gdi::GdipDeleteCachedBitmap(p);
    --liveObjects;
}
using GpCached = Unique<Gdiplus::GpCachedBitmap*, &DeleteGpCachedBitmap>;

GpCached CreateGpCached(const Bitmap& b, const Graphics& g) noexcept {
    if (!b || !g) return GpCached();
    Gdiplus::GpCachedBitmap* c = nullptr;
    Gdiplus::GpStatus s = gdi::GdipCreateCachedBitmap(b.get(), g.get(), &c);
    return GpCached(Counted(s, c));
}

// Copies `rows` rows of `rowBytes` bytes between two surfaces with their own strides.
void CopyRows(void* to, ptrdiff_t toStride, const void* from, ptrdiff_t fromStride,
              size_t rowBytes, unsigned rows) noexcept {
    for (unsigned y = 0; y < rows; ++y)
        std::memcpy(static_cast<BYTE*>(to) + ptrdiff_t(y) * toStride,
                    static_cast<const BYTE*>(from) + ptrdiff_t(y) * fromStride, rowBytes);
}

}  // namespace

int LiveObjects() noexcept { return liveObjects; }
void AdjustLiveObjects(int delta) noexcept { liveObjects += delta; }

void DisposeBitmap(Gdiplus::GpBitmap* p) noexcept {
    gdi::GdipDisposeImage(p);
    --liveObjects;
}
void DeleteGraphics(Gdiplus::GpGraphics* p) noexcept {
    gdi::GdipDeleteGraphics(p);
    --liveObjects;
}
void DeleteFrameCache(FrameCacheData* p) noexcept {
    // A parked bitmap counts with its cache; its own release lowers the count
    // once more.
    if (p->parked) ++liveObjects;
    delete p;
    --liveObjects;
}
namespace {

// The shared attributes and their holders.
struct SharedAttributesEntry {
    float matrix[25];
    Gdiplus::GpImageAttributes* attributes;
    uint32_t holders;
};

std::vector<SharedAttributesEntry>& SharedAttributesList() noexcept {
    static std::vector<SharedAttributesEntry> list;
    return list;
}

}  // namespace

void DisposeImageAttributes(Gdiplus::GpImageAttributes* p) noexcept {
    --liveObjects;
    auto& list = SharedAttributesList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].attributes != p) continue;
        if (--list[i].holders > 0) return;
        list.erase(list.begin() + ptrdiff_t(i));
        break;
    }
    gdi::GdipDisposeImageAttributes(p);
}
void DeleteFont(Gdiplus::GpFont* p) noexcept {
    gdi::GdipDeleteFont(p);
    --liveObjects;
}
void DeleteFontFamily(Gdiplus::GpFontFamily* p) noexcept {
    gdi::GdipDeleteFontFamily(p);
    --liveObjects;
}
void DeleteBrush(Gdiplus::GpSolidFill* p) noexcept {
    gdi::GdipDeleteBrush(p);
    --liveObjects;
}
void DeleteStringFormat(Gdiplus::GpStringFormat* p) noexcept {
    gdi::GdipDeleteStringFormat(p);
    --liveObjects;
}

ULONG_PTR GdiplusStart() noexcept {
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 0;
    return token;
}

namespace {

// Families and fonts made before, kept for the life of GDI+ and handed out as
// clones: under Wine a family is found by walking the installed fonts and a
// font measures itself on a device context of its own (GdipCreateFont is some
// thirty times a clone's cost), for every caption. A clone draws as the one it
// was made from. The originals are the process's, like GDI+ itself, and are
// not counted among the live objects; a handful of faces and sizes covers a
// skin, and the lists are bounded.
struct FontCaches {
    static constexpr size_t kMost = 32;
    struct NamedFamily {
        std::wstring name;
        Gdiplus::GpFontFamily* family;
    };
    struct MadeFont {
        std::wstring family;
        float size;
        int style, unit;
        Gdiplus::GpFont* font;
    };
    std::vector<NamedFamily> families;
    std::vector<MadeFont> fonts;

    void Clear() noexcept {
        for (NamedFamily& f : families) gdi::GdipDeleteFontFamily(f.family);
        for (MadeFont& f : fonts) gdi::GdipDeleteFont(f.font);
        families.clear();
        fonts.clear();
    }
};

FontCaches& Fonts() noexcept {
    static FontCaches caches;
    return caches;
}

// Keeps `entry` at the end of a list, the first one going when it is full.
template <typename T, typename Release>
void Remember(std::vector<T>& list, T entry, Release release) noexcept {
    try {
        if (list.size() >= FontCaches::kMost) {
            release(list.front());
            list.erase(list.begin());
        }
        list.push_back(std::move(entry));
    } catch (...) {
        release(entry);
    }
}

}  // namespace

void GdiplusStop(ULONG_PTR token) noexcept {
    Fonts().Clear();
    Gdiplus::GdiplusShutdown(token);
}

namespace {

// A memory ARGB bitmap with the pixels and resolution of `source`; empty when
// it cannot be made.
Bitmap CopyIntoMemory(const Bitmap& source) noexcept {
    unsigned width = ImageWidth(source), height = ImageHeight(source);
    Bitmap copy = CreateBlankBitmap(int(width), int(height));
    if (!copy) return copy;
    if (!CopyPixels(copy, 0, 0, source, 0, 0, int(width), int(height))) return Bitmap();
    auto* image = reinterpret_cast<Gdiplus::GpImage*>(source.get());
    Gdiplus::REAL dpiX = 0, dpiY = 0;
    if (gdi::GdipGetImageHorizontalResolution(image, &dpiX) == Gdiplus::Ok &&
        gdi::GdipGetImageVerticalResolution(image, &dpiY) == Gdiplus::Ok && dpiX > 0 && dpiY > 0)
        gdi::GdipBitmapSetResolution(copy.get(), dpiX, dpiY);
    return copy;
}

}  // namespace

Bitmap CreateBitmapFromFile(const wchar_t* path, int* status) noexcept {
    Gdiplus::GpBitmap* b = nullptr;
    if (status) *status = Gdiplus::InvalidParameter;
    if (!path) return Bitmap();
    Gdiplus::GpStatus s = gdi::GdipCreateBitmapFromFile(path, &b);
    if (status) *status = s;
    Bitmap file(Counted(s, b));
    // GDI+ decodes a file bitmap lazily and keeps the file open and locked
    // until the bitmap is disposed, so a picture would stay undeletable for as
    // long as the skin shows it (and for good when the host unloads us without
    // a teardown). The skin keeps a decoded copy in memory instead; should the
    // copy fail, the file bitmap serves as before.
    Bitmap copy = CopyIntoMemory(file);
    return copy ? std::move(copy) : std::move(file);
}

const Bitmap& Picture::bitmap() const noexcept {
    static const Bitmap none;
    return shared_ ? shared_->bitmap : none;
}

Picture Picture::Blank(int width, int height) noexcept {
    if (width <= 0 || height <= 0) return Picture();
    return Make(Bitmap(), unsigned(width), unsigned(height));
}

Picture Picture::Own(Bitmap b) noexcept {
    const unsigned width = ImageWidth(b), height = ImageHeight(b);
    return Make(std::move(b), width, height);
}

Picture Picture::Make(Bitmap b, unsigned width, unsigned height) noexcept {
    Picture p;
    try {
        auto shared = std::make_shared<Shared>();
        shared->width = width;
        shared->height = height;
        shared->bitmap = std::move(b);
        p.shared_ = std::move(shared);
    } catch (...) {
        // No memory for the holder: the bitmap goes with `b`.
    }
    return p;
}

namespace {

// The decoded pictures of files, by full path, with the file's size and last
// write time when it was read. Entries only watch their picture: it goes with
// its last holder, and its entry is pruned at a later load.
struct DecodedFile {
    uint64_t size = 0;
    FILETIME written{};
    std::weak_ptr<const void> picture;
};

std::vector<std::pair<std::wstring, DecodedFile>>& DecodedFiles() {
    static std::vector<std::pair<std::wstring, DecodedFile>> files;
    return files;
}

bool ReadIdentity(const std::wstring& path, DecodedFile& id) noexcept {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a)) return false;
    id.size = uint64_t(a.nFileSizeHigh) << 32 | a.nFileSizeLow;
    id.written = a.ftLastWriteTime;
    return true;
}

}  // namespace

Picture LoadPicture(const wchar_t* path, int* status) noexcept {
    if (status) *status = Gdiplus::InvalidParameter;
    if (!path) return Picture::Own(Bitmap());
    try {
        // Relative names follow the current folder, so the key is the full path.
        wchar_t full[MAX_PATH * 4];
        DWORD n = ::GetFullPathNameW(path, DWORD(std::size(full)), full, nullptr);
        std::wstring key = n > 0 && n < std::size(full) ? std::wstring(full, n) : std::wstring(path);
        DecodedFile id;
        bool known = ReadIdentity(key, id);
        auto& files = DecodedFiles();
        auto it = std::find_if(files.begin(), files.end(), [&](auto& f) { return f.first == key; });
        if (known && it != files.end() && it->second.size == id.size &&
            ::CompareFileTime(&it->second.written, &id.written) == 0) {
            if (auto held = it->second.picture.lock()) {
                if (status) *status = Gdiplus::Ok;
                Picture p;
                p.shared_ = std::static_pointer_cast<const Picture::Shared>(held);
                return p;
            }
        }
        Picture p = Picture::Own(CreateBitmapFromFile(path, status));
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&](auto& f) { return f.first == key || f.second.picture.expired(); }),
                    files.end());
        // Only a picture that decoded, from a file whose identity is known, is shared.
        if (known && p) {
            id.picture = p.shared_;
            files.emplace_back(std::move(key), std::move(id));
        }
        return p;
    } catch (...) {
        return Picture::Own(CreateBitmapFromFile(path, status));
    }
}

int SharedPictures() noexcept {
    int n = 0;
    for (auto& f : DecodedFiles()) n += !f.second.picture.expired();
    return n;
}

Bitmap CreateBlankBitmap(int width, int height) noexcept {
    if (width <= 0 || height <= 0) return Bitmap();
    if (int64_t(width) * int64_t(height) * 4 > kMaxBitmapBytes) return Bitmap();
    Gdiplus::GpBitmap* b = nullptr;
    Gdiplus::GpStatus s =
        gdi::GdipCreateBitmapFromScan0(width, height, 0, kPixelFormat32bppARGB, nullptr, &b);
    return Bitmap(Counted(s, b));
}

Bitmap BitmapOnPixels(uint32_t* pixels, int width, int height) noexcept {
    if (!pixels || width <= 0 || height <= 0) return Bitmap();
    if (int64_t(width) * int64_t(height) * 4 > kMaxBitmapBytes) return Bitmap();
    Gdiplus::GpBitmap* b = nullptr;
    Gdiplus::GpStatus s = gdi::GdipCreateBitmapFromScan0(
        width, height, width * 4, kPixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels), &b);
    return Bitmap(Counted(s, b));
}

unsigned ImageWidth(const Bitmap& b) noexcept {
    UINT w = 0;
    if (b && gdi::GdipGetImageWidth(reinterpret_cast<Gdiplus::GpImage*>(b.get()), &w) != Gdiplus::Ok)
        w = 0;
    return w;
}

unsigned ImageHeight(const Bitmap& b) noexcept {
    UINT h = 0;
    if (b && gdi::GdipGetImageHeight(reinterpret_cast<Gdiplus::GpImage*>(b.get()), &h) != Gdiplus::Ok)
        h = 0;
    return h;
}

bool ReadPixel(const Bitmap& b, int x, int y, uint32_t* argb) noexcept {
    if (!b || x < 0 || y < 0) return false;
    if (unsigned(x) >= ImageWidth(b) || unsigned(y) >= ImageHeight(b)) return false;
    Gdiplus::ARGB v = 0;
    if (gdi::GdipBitmapGetPixel(b.get(), x, y, &v) != Gdiplus::Ok) return false;
    *argb = v;
    return true;
}

Graphics GraphicsOnBitmap(const Bitmap& b) noexcept {
    if (!b) return Graphics();
    Gdiplus::GpGraphics* g = nullptr;
    Gdiplus::GpStatus s =
        gdi::GdipGetImageGraphicsContext(reinterpret_cast<Gdiplus::GpImage*>(b.get()), &g);
    return Graphics(Counted(s, g));
}

Graphics GraphicsOnDC(HDC dc) noexcept {
    if (!dc) return Graphics();
    Gdiplus::GpGraphics* g = nullptr;
    Gdiplus::GpStatus s = gdi::GdipCreateFromHDC(dc, &g);
    return Graphics(Counted(s, g));
}

void SetInterpolationMode(const Graphics& g, int mode) noexcept {
    if (g) gdi::GdipSetInterpolationMode(g.get(), Gdiplus::InterpolationMode(mode));
}

void SetTextRenderingHint(const Graphics& g, int hint) noexcept {
    if (g) gdi::GdipSetTextRenderingHint(g.get(), Gdiplus::TextRenderingHint(hint));
}

void TranslateTransform(const Graphics& g, float dx, float dy) noexcept {
    if (g) gdi::GdipTranslateWorldTransform(g.get(), dx, dy, Gdiplus::MatrixOrderPrepend);
}

RECT VisibleBounds(const Graphics& g) noexcept {
    Gdiplus::GpRectF r;
    if (!g || gdi::GdipGetVisibleClipBounds(g.get(), &r) != Gdiplus::Ok || !(r.Width > 0) ||
        !(r.Height > 0))
        return RECT{};
    auto out = [](double v) {
        return LONG(std::clamp(v, -2147483648.0, 2147483647.0));
    };
    return RECT{out(std::floor(r.X)), out(std::floor(r.Y)), out(std::ceil(double(r.X) + r.Width)),
                out(std::ceil(double(r.Y) + r.Height))};
}

void FillRectangle(const Graphics& g, const SolidBrush& brush, int x, int y, int w, int h) noexcept {
    if (g && brush) gdi::GdipFillRectangleI(g.get(), brush.get(), x, y, w, h);
}

void DrawImageRectRect(const Graphics& g, const Bitmap& image, RectF dst, RectF src,
                       const ImageAttributes& attributes) noexcept {
    if (!g || !image) return;
    gdi::GdipDrawImageRectRect(g.get(), reinterpret_cast<Gdiplus::GpImage*>(image.get()), dst.X,
                               dst.Y, dst.Width, dst.Height, src.X, src.Y, src.Width, src.Height,
                               Gdiplus::UnitPixel, attributes.get(), nullptr, nullptr);
}

PixelBlock PixelBlock::Allocate(int width, int height) noexcept {
    PixelBlock p;
    if (width <= 0 || height <= 0 || int64_t(width) * int64_t(height) * 4 > kMaxBitmapBytes)
        return p;
    try {
        p.px_ = std::make_shared_for_overwrite<uint32_t[]>(size_t(width) * size_t(height));
    } catch (...) {
        return PixelBlock();
    }
    p.width_ = width;
    p.height_ = height;
    return p;
}

PixelBitmap PixelBitmap::Over(PixelBlock pixels) noexcept {
    PixelBitmap b;
    if (!pixels) return b;
    b.view_ = BitmapOnPixels(pixels.data(), pixels.Width(), pixels.Height());
    if (b.view_) b.pixels_ = std::move(pixels);
    return b;
}

namespace {

// A frame cache of the size of `pixels` over them, its runs not cut yet.
FrameCache NewFrameCache(PixelBlock pixels) noexcept {
    std::unique_ptr<FrameCacheData> f(new (std::nothrow) FrameCacheData);
    if (!f || !pixels) return FrameCache();
    f->width = int32_t(pixels.Width());
    f->height = int32_t(pixels.Height());
    f->pixels = std::move(pixels);
    static uint32_t lastId = 0;
    if (++lastId == 0) ++lastId;
    f->id = lastId;
    ++liveObjects;
    return FrameCache(f.release());
}

}  // namespace

FrameCache CopyToFrameCache(const Bitmap& b) noexcept {
    unsigned width = ImageWidth(b), height = ImageHeight(b);
    if (width == 0 || height == 0) return FrameCache();
    PixelBlock pixels = PixelBlock::Allocate(int(width), int(height));
    if (!pixels || !CopyIntoBlock(pixels, 0, 0, b)) return FrameCache();
    return NewFrameCache(std::move(pixels));
}

FrameCache ShareToFrameCache(const PixelBitmap& frame) noexcept {
    return NewFrameCache(frame.Pixels());
}

void ParkBitmap(const FrameCache& cache, PixelBitmap frame) noexcept {
    FrameCacheData* c = cache.get();
    if (!c || !frame) return;
    c->parked = std::move(frame);
    --liveObjects;
}

PixelBitmap UnparkBitmap(const FrameCache& cache) noexcept {
    FrameCacheData* c = cache.get();
    if (!c || !c->parked) return PixelBitmap();
    ++liveObjects;
    return std::move(c->parked);
}

bool CopyIntoBlock(const PixelBlock& to, int x, int y, const Bitmap& from) noexcept {
    const unsigned w = ImageWidth(from), h = ImageHeight(from);
    if (!to || w == 0 || h == 0 || x < 0 || y < 0 || int64_t(x) + w > to.Width() ||
        int64_t(y) + h > to.Height())
        return false;
    Gdiplus::GpRect all(0, 0, INT(w), INT(h));
    Gdiplus::BitmapData data{};
    if (gdi::GdipBitmapLockBits(from.get(), &all, Gdiplus::ImageLockModeRead,
                                kPixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return false;
    const ptrdiff_t stride = ptrdiff_t(to.Width()) * 4;
    CopyRows(reinterpret_cast<BYTE*>(to.data()) + ptrdiff_t(y) * stride + ptrdiff_t(x) * 4, stride,
             data.Scan0, data.Stride, size_t(w) * 4, h);
    gdi::GdipBitmapUnlockBits(from.get(), &data);
    return true;
}

bool CopyPieceExactly(const Bitmap& frame, const Bitmap& source, int sx, int sy) noexcept {
    unsigned fw = ImageWidth(frame), fh = ImageHeight(frame);
    unsigned pw = ImageWidth(source), ph = ImageHeight(source);
    if (fw == 0 || fh == 0) return false;
    // The part of the piece that lies on the picture, in picture pixels.
    int64_t x0 = std::max<int64_t>(sx, 0), y0 = std::max<int64_t>(sy, 0);
    int64_t x1 = std::min<int64_t>(int64_t(sx) + fw, pw), y1 = std::min<int64_t>(int64_t(sy) + fh, ph);
    if (x0 >= x1 || y0 >= y1) return true;  // nothing of the picture: the frame stays blank
    Gdiplus::GpRect from(INT(x0), INT(y0), INT(x1 - x0), INT(y1 - y0));
    Gdiplus::BitmapData src{};
    if (gdi::GdipBitmapLockBits(source.get(), &from, Gdiplus::ImageLockModeRead,
                                kPixelFormat32bppARGB, &src) != Gdiplus::Ok)
        return false;
    const int w = from.Width, h = from.Height;
    auto row = [&](int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(src.Scan0) +
                                                 ptrdiff_t(y) * src.Stride);
    };
    // Partly transparent pixels are blended by GDI+ in its own arithmetic
    // (premultiplied on Windows), which a copy cannot promise to match.
    bool exact = true;
    for (int y = 0; y < h && exact; ++y) {
        const uint32_t* p = row(y);
        for (int x = 0; x < w; ++x) {
            uint32_t a = p[x] >> 24;
            if (a != 0 && a != 255) {
                exact = false;
                break;
            }
        }
    }
    bool copied = false;
    if (exact) {
        Gdiplus::GpRect to(INT(x0 - sx), INT(y0 - sy), w, h);
        Gdiplus::BitmapData dst{};
        if (gdi::GdipBitmapLockBits(frame.get(), &to, Gdiplus::ImageLockModeWrite,
                                    kPixelFormat32bppARGB, &dst) == Gdiplus::Ok) {
            for (int y = 0; y < h; ++y) {
                const uint32_t* p = row(y);
                auto* d = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(dst.Scan0) +
                                                      ptrdiff_t(y) * dst.Stride);
                // A transparent pixel drawn over transparent black leaves it.
                for (int x = 0; x < w; ++x) d[x] = (p[x] >> 24) ? p[x] : 0;
            }
            gdi::GdipBitmapUnlockBits(frame.get(), &dst);
            copied = true;
        }
    }
    gdi::GdipBitmapUnlockBits(source.get(), &src);
    return copied;
}

bool CopyPixels(const Bitmap& to, int toX, int toY, const Bitmap& from, int fromX, int fromY,
                int w, int h) noexcept {
    auto inside = [](const Bitmap& b, int x, int y, int w, int h) {
        return x >= 0 && y >= 0 && w > 0 && h > 0 && int64_t(x) + w <= ImageWidth(b) &&
               int64_t(y) + h <= ImageHeight(b);
    };
    if (!inside(to, toX, toY, w, h) || !inside(from, fromX, fromY, w, h)) return false;
    Gdiplus::GpRect src(fromX, fromY, w, h), dst(toX, toY, w, h);
    Gdiplus::BitmapData s{}, d{};
    if (gdi::GdipBitmapLockBits(from.get(), &src, Gdiplus::ImageLockModeRead,
                                kPixelFormat32bppARGB, &s) != Gdiplus::Ok)
        return false;
    bool copied = gdi::GdipBitmapLockBits(to.get(), &dst, Gdiplus::ImageLockModeWrite,
                                          kPixelFormat32bppARGB, &d) == Gdiplus::Ok;
    if (copied) {
        CopyRows(d.Scan0, d.Stride, s.Scan0, s.Stride, size_t(w) * 4, h);
        gdi::GdipBitmapUnlockBits(to.get(), &d);
    }
    gdi::GdipBitmapUnlockBits(from.get(), &s);
    return copied;
}

bool ReadAlpha(const FrameCache& c, int x, int y, uint32_t* alpha) noexcept {
    const FrameCacheData* f = c.get();
    if (!f || x < 0 || y < 0 || x >= f->width || y >= f->height) return false;
    *alpha = f->pixels[size_t(y) * size_t(f->width) + size_t(x)] >> 24;
    return true;
}

void DrawPixels(const Graphics& g, int x, int y, int width, int height,
                const uint32_t* argb) noexcept {
    if (!g || !argb || width <= 0 || height <= 0) return;
    if (int64_t(width) * int64_t(height) * 4 > kMaxBitmapBytes) return;
    // The bitmap only borrows the caller's pixels; both owners end here.
    Gdiplus::GpBitmap* b = nullptr;
    Gdiplus::GpStatus s = gdi::GdipCreateBitmapFromScan0(
        width, height, width * 4, kPixelFormat32bppARGB,
        reinterpret_cast<BYTE*>(const_cast<uint32_t*>(argb)), &b);
    Bitmap pixels(Counted(s, b));
    // A cached bitmap is drawn at its own size on whole pixels, so no
    // interpolation touches the pixels on their way.
    GpCached cached = CreateGpCached(pixels, g);
    if (cached) gdi::GdipDrawCachedBitmap(g.get(), cached.get(), x, y);
}

ImageAttributes CreateImageAttributes() noexcept {
    Gdiplus::GpImageAttributes* a = nullptr;
    Gdiplus::GpStatus s = gdi::GdipCreateImageAttributes(&a);
    return ImageAttributes(Counted(s, a));
}

void SetColorMatrix(const ImageAttributes& a, const float (&m)[25]) noexcept {
    if (!a) return;
    Gdiplus::ColorMatrix cm;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) cm.m[r][c] = m[r * 5 + c];
    gdi::GdipSetImageAttributesColorMatrix(a.get(), Gdiplus::ColorAdjustTypeBitmap, TRUE, &cm,
                                           nullptr, Gdiplus::ColorMatrixFlagsDefault);
}

ImageAttributes SharedAttributes(const float (&matrix)[25]) noexcept {
    auto& list = SharedAttributesList();
    // Told apart by their bits: a matrix holding NaN is the same as itself.
    for (SharedAttributesEntry& e : list)
        if (std::memcmp(e.matrix, matrix, sizeof matrix) == 0) {
            ++e.holders;
            ++liveObjects;
            return ImageAttributes(e.attributes);
        }
    ImageAttributes a = CreateImageAttributes();
    if (!a) return a;
    SetColorMatrix(a, matrix);
    try {
        SharedAttributesEntry e{{}, a.get(), 1};
        std::memcpy(e.matrix, matrix, sizeof matrix);
        list.push_back(e);
    } catch (...) {
        // No memory to share it: it is this holder's alone.
    }
    return a;
}

SolidBrush CreateBrush(uint32_t argb) noexcept {
    Gdiplus::GpSolidFill* b = nullptr;
    Gdiplus::GpStatus s = gdi::GdipCreateSolidFill(argb, &b);
    return SolidBrush(Counted(s, b));
}

uint32_t BrushColor(const SolidBrush& b) noexcept {
    Gdiplus::ARGB c = 0;
    if (b && gdi::GdipGetSolidFillColor(b.get(), &c) != Gdiplus::Ok) c = 0;
    return c;
}

FontFamily GenericSansSerifFamily() noexcept {
    Gdiplus::GpFontFamily* f = nullptr;
    Gdiplus::GpStatus s = gdi::GdipGetGenericFontFamilySansSerif(&f);
    if (FontFamily generic{Counted(s, f)}) return generic;
    // Wine's generic family is Microsoft Sans Serif or Tahoma, which its GDI+
    // does not find among the fonts it sees; these are what a Unix system
    // most likely has in their place.
    for (const wchar_t* name : {L"Arial", L"Liberation Sans", L"DejaVu Sans"})
        if (FontFamily named = CreateFontFamily(name)) return named;
    return FontFamily();
}

std::wstring FamilyName(const FontFamily& family) {
    WCHAR name[LF_FACESIZE] = {};
    if (!family || gdi::GdipGetFamilyName(family.get(), name, 0) != Gdiplus::Ok) return {};
    return name;
}

const char* StatusName(int status) noexcept {
    static const char* const names[] = {
        "Ok", "GenericError", "InvalidParameter", "OutOfMemory", "ObjectBusy",
        "InsufficientBuffer", "NotImplemented", "Win32Error", "WrongState", "Aborted",
        "FileNotFound", "ValueOverflow", "AccessDenied", "UnknownImageFormat",
        "FontFamilyNotFound", "FontStyleNotFound", "NotTrueTypeFont",
        "UnsupportedGdiplusVersion", "GdiplusNotInitialized", "PropertyNotFound",
        "PropertyNotSupported"};
    if (status < 0 || size_t(status) >= sizeof names / sizeof names[0]) return "unknown status";
    return names[status];
}

FontFamily CreateFontFamily(const wchar_t* name) noexcept {
    if (!name) return FontFamily();
    FontCaches& caches = Fonts();
    Gdiplus::GpFontFamily* f = nullptr;
    for (const FontCaches::NamedFamily& known : caches.families)
        if (known.name == name) {
            const Gdiplus::GpStatus s = gdi::GdipCloneFontFamily(known.family, &f);
            return FontFamily(Counted(s, f));
        }
    Gdiplus::GpStatus s = gdi::GdipCreateFontFamilyFromName(name, nullptr, &f);
    Gdiplus::GpFontFamily* kept = nullptr;
    if (s == Gdiplus::Ok && gdi::GdipCloneFontFamily(f, &kept) == Gdiplus::Ok) {
        try {
            Remember(caches.families, FontCaches::NamedFamily{name, kept},
                     [](FontCaches::NamedFamily& e) { gdi::GdipDeleteFontFamily(e.family); });
        } catch (...) {
            gdi::GdipDeleteFontFamily(kept);  // no memory for the name
        }
    }
    return FontFamily(Counted(s, f));
}

Font CreateGpFont(const FontFamily& family, float size, int style, int unit) noexcept {
    if (!family) return Font();
    FontCaches& caches = Fonts();
    Gdiplus::GpFont* f = nullptr;
    WCHAR name[LF_FACESIZE] = {};
    // Fonts are told apart by their family's name; a family without one is
    // not remembered.
    const bool named = gdi::GdipGetFamilyName(family.get(), name, 0) == Gdiplus::Ok && name[0];
    if (named)
        for (const FontCaches::MadeFont& known : caches.fonts)
            if (known.size == size && known.style == style && known.unit == unit &&
                known.family == name) {
                const Gdiplus::GpStatus s = gdi::GdipCloneFont(known.font, &f);
                return Font(Counted(s, f));
            }
    Gdiplus::GpStatus s = gdi::GdipCreateFont(family.get(), size, style, Gdiplus::Unit(unit), &f);
    Gdiplus::GpFont* kept = nullptr;
    // A size that is not a number equals no size: such a font is not kept.
    if (named && size == size && s == Gdiplus::Ok && gdi::GdipCloneFont(f, &kept) == Gdiplus::Ok) {
        try {
            Remember(caches.fonts, FontCaches::MadeFont{name, size, style, unit, kept},
                     [](FontCaches::MadeFont& e) { gdi::GdipDeleteFont(e.font); });
        } catch (...) {
            gdi::GdipDeleteFont(kept);
        }
    }
    return Font(Counted(s, f));
}

Font ResizedFont(const Font& font, float size) noexcept {
    if (!font) return Font();
    Gdiplus::GpFontFamily* f = nullptr;
    // GdipGetFamily hands out a family of the caller's own.
    const Gdiplus::GpStatus s = gdi::GdipGetFamily(font.get(), &f);
    FontFamily family(Counted(s, f));
    INT style = 0;
    Gdiplus::Unit unit = Gdiplus::UnitPoint;
    if (gdi::GdipGetFontStyle(font.get(), &style) != Gdiplus::Ok ||
        gdi::GdipGetFontUnit(font.get(), &unit) != Gdiplus::Ok)
        return Font();
    return CreateGpFont(family, size, style, int(unit));
}

StringFormat CreateStringFormat(int flags, LANGID language) noexcept {
    Gdiplus::GpStringFormat* f = nullptr;
    Gdiplus::GpStatus s = gdi::GdipCreateStringFormat(flags, language, &f);
    return StringFormat(Counted(s, f));
}

void SetStringAlignment(const StringFormat& f, int align, int lineAlign) noexcept {
    if (!f) return;
    gdi::GdipSetStringFormatAlign(f.get(), Gdiplus::StringAlignment(align));
    gdi::GdipSetStringFormatLineAlign(f.get(), Gdiplus::StringAlignment(lineAlign));
}

float FontHeight(const Graphics& g, const Font& font) noexcept {
    Gdiplus::REAL height = 0;
    if (!g || !font || gdi::GdipGetFontHeight(font.get(), g.get(), &height) != Gdiplus::Ok) return 0;
    return height;
}

int LineAlignment(const StringFormat& f) noexcept {
    Gdiplus::StringAlignment a = Gdiplus::StringAlignmentNear;
    if (f) gdi::GdipGetStringFormatLineAlign(f.get(), &a);
    return int(a);
}

namespace {

// Points `use` at the format, or at a copy in `copy` with another vertical
// alignment when `lineAlign` (0 to 2) asks for one; false when the copy fails.
bool WithLineAlignment(const StringFormat& format, int lineAlign, StringFormat& copy,
                       const Gdiplus::GpStringFormat*& use) noexcept {
    use = format.get();
    if (!format || lineAlign < 0 || lineAlign > 2 || lineAlign == LineAlignment(format)) return true;
    Gdiplus::GpStringFormat* clone = nullptr;
    Gdiplus::GpStatus s = gdi::GdipCloneStringFormat(format.get(), &clone);
    copy = StringFormat(Counted(s, clone));
    if (!copy) return false;
    gdi::GdipSetStringFormatLineAlign(copy.get(), Gdiplus::StringAlignment(lineAlign));
    use = copy.get();
    return true;
}

}  // namespace

bool MeasureString(const Graphics& g, const wchar_t* text, int length, const Font& font,
                   RectF layout, const StringFormat& format, int lineAlign, TextFit* fit) noexcept {
    if (!g || !text || !font || !fit || length < 0) return false;
    StringFormat aligned;
    const Gdiplus::GpStringFormat* f = format.get();
    if (!WithLineAlignment(format, lineAlign, aligned, f)) return false;
    Gdiplus::RectF r(layout.X, layout.Y, layout.Width, layout.Height), bounds;
    INT fitted = 0, lines = 0;
    if (gdi::GdipMeasureString(g.get(), text, length, font.get(), &r, f, &bounds, &fitted, &lines) !=
        Gdiplus::Ok)
        return false;
    *fit = TextFit{fitted, lines, bounds.Height, bounds.Width};
    return true;
}

void DrawString(const Graphics& g, const wchar_t* text, int length, const Font& font, RectF layout,
                const StringFormat& format, int lineAlign, const SolidBrush& brush) noexcept {
    if (!g || !text || !font || !brush) return;
    Gdiplus::RectF r(layout.X, layout.Y, layout.Width, layout.Height);
    StringFormat aligned;
    const Gdiplus::GpStringFormat* f = format.get();
    if (!WithLineAlignment(format, lineAlign, aligned, f)) return;
    // GDI+ clips a string to a layout rectangle of positive size unless the
    // format has StringFormatFlagsNoClip. Wine's GdipDrawString clips only on
    // a device context; on a bitmap it lets a partly visible last line and
    // overflowing centred or far lines reach past the rectangle. The clip is
    // set here as GDI+ sets it, and the surface's own clip restored after.
    // Without one it is the surface's visible bounds, the same pixels: Wine
    // rasterises glyphs outside an unclipped surface (a line of 70,000
    // characters with no width limit took 0.7 s).
    INT flags = 0;
    if (f) gdi::GdipGetStringFormatFlags(f, &flags);
    Gdiplus::GraphicsState state = 0;
    if (gdi::GdipSaveGraphics(g.get(), &state) != Gdiplus::Ok) return;
    Gdiplus::RectF visible;
    if (!(flags & Gdiplus::StringFormatFlagsNoClip) && layout.Width > 0 && layout.Height > 0)
        gdi::GdipSetClipRect(g.get(), layout.X, layout.Y, layout.Width, layout.Height,
                             Gdiplus::CombineModeIntersect);
    else if (gdi::GdipGetVisibleClipBounds(g.get(), &visible) == Gdiplus::Ok)
        gdi::GdipSetClipRect(g.get(), visible.X, visible.Y, visible.Width, visible.Height,
                             Gdiplus::CombineModeIntersect);
    gdi::GdipDrawString(g.get(), text, length, font.get(), &r, f, brush.get());
    gdi::GdipRestoreGraphics(g.get(), state);
}

}  // namespace platform
