// The frame strip tool for picture authors: joins state pictures into the vertical strip that
// Skinor's buttons, check boxes and radio buttons read, checks a strip, and draws a contact
// sheet of a strip's frames with their state names. GDI+ reads and writes the pictures.
//
// usage: skinor-strips join OUT.png NORMAL HOVER PRESSED DISABLED [the same four checked]
//        skinor-strips check STRIP KIND [WIDTHxHEIGHT]
//        skinor-strips sheet STRIP KIND OUT.png
// KIND is button (4 frames), checkbox or radio (8 frames), or the number of frames.
// Nothing is written when a command fails; errors go to stderr and the exit code is 1.
#include <windows.h>

#include <gdiplus.h>
#include <objidl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

const wchar_t* const kStateNames[8] = {
    L"normal", L"hover", L"pressed", L"disabled",
    L"checked normal", L"checked hover", L"checked pressed", L"checked disabled"};

// A command's failure: the message goes to stderr and nothing is written.
struct Error {
    std::wstring message;
};

Error Fail(const wchar_t* format, ...) {
    wchar_t buffer[1024];
    va_list args;
    va_start(args, format);
    std::vswprintf(buffer, sizeof buffer / sizeof buffer[0], format, args);
    va_end(args);
    return Error{buffer};
}

// A picture decoded into memory: GDI+ keeps the file of Bitmap::FromFile open, which would
// keep the tool from writing over one of its own inputs.
struct Picture {
    std::wstring path;
    std::unique_ptr<Bitmap> bitmap;
    int Width() const { return static_cast<int>(bitmap->GetWidth()); }
    int Height() const { return static_cast<int>(bitmap->GetHeight()); }
};

Picture Load(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw Fail(L"%ls: cannot be read", path.c_str());
    std::vector<BYTE> bytes;
    LARGE_INTEGER size{};
    bool read = GetFileSizeEx(file, &size) && size.QuadPart < (1LL << 30);
    if (read) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        read = bytes.empty() ||
               (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                got == bytes.size());
    }
    CloseHandle(file);
    if (!read) throw Fail(L"%ls: cannot be read", path.c_str());

    Picture picture{path, nullptr};
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    IStream* stream = nullptr;
    if (memory) {
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        if (CreateStreamOnHGlobal(memory, TRUE, &stream) != S_OK) GlobalFree(memory);
    }
    if (stream) {
        std::unique_ptr<Bitmap> decoded(Bitmap::FromStream(stream));
        if (decoded && decoded->GetLastStatus() == Ok && decoded->GetWidth() > 0 &&
            decoded->GetHeight() > 0) {
            // A copy in 32-bit ARGB that no longer needs the stream.
            auto copy = std::make_unique<Bitmap>(decoded->GetWidth(), decoded->GetHeight(),
                                                 PixelFormat32bppARGB);
            Rect all(0, 0, decoded->GetWidth(), decoded->GetHeight());
            BitmapData from{}, to{};
            if (copy->GetLastStatus() == Ok &&
                decoded->LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &from) == Ok) {
                if (copy->LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &to) == Ok) {
                    for (int y = 0; y < all.Height; ++y)
                        std::memcpy(static_cast<BYTE*>(to.Scan0) + y * to.Stride,
                                    static_cast<BYTE*>(from.Scan0) + y * from.Stride,
                                    all.Width * 4);
                    copy->UnlockBits(&to);
                    picture.bitmap = std::move(copy);
                }
                decoded->UnlockBits(&from);
            }
        }
        decoded.reset();
        stream->Release();
    }
    if (!picture.bitmap) throw Fail(L"%ls: not a picture that GDI+ can read", path.c_str());
    return picture;
}

CLSID PngEncoder() {
    UINT count = 0, size = 0;
    GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (size == 0 || GetImageEncoders(count, size, codecs) != Ok)
        throw Fail(L"GDI+ has no PNG encoder");
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(codecs[i].MimeType, L"image/png") == 0) return codecs[i].Clsid;
    throw Fail(L"GDI+ has no PNG encoder");
}

// Writes a PNG next to its destination and moves it over it once it is complete, so a
// failed save leaves the destination as it was.
void SavePng(Bitmap& bitmap, const std::wstring& path) {
    CLSID png = PngEncoder();
    std::wstring part = path + L".part";
    if (bitmap.Save(part.c_str(), &png, nullptr) != Ok) {
        DeleteFileW(part.c_str());
        throw Fail(L"%ls: cannot be written", path.c_str());
    }
    if (!MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(part.c_str());
        throw Fail(L"%ls: cannot be written", path.c_str());
    }
}

// Copies rows of 32-bit pixels: frames are copied as they are, with their alpha, never
// resampled or blended.
void CopyPixels(Bitmap& from, int fromTop, Bitmap& to, int toTop, int width, int height) {
    Rect source(0, fromTop, width, height), target(0, toTop, width, height);
    BitmapData s{}, t{};
    if (from.LockBits(&source, ImageLockModeRead, PixelFormat32bppARGB, &s) != Ok)
        throw Fail(L"GDI+ cannot read the pixels");
    if (to.LockBits(&target, ImageLockModeWrite, PixelFormat32bppARGB, &t) != Ok) {
        from.UnlockBits(&s);
        throw Fail(L"GDI+ cannot write the pixels");
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(t.Scan0) + y * t.Stride,
                    static_cast<BYTE*>(s.Scan0) + y * s.Stride, width * 4);
    to.UnlockBits(&t);
    from.UnlockBits(&s);
}

int FramesOf(const std::wstring& kind) {
    if (kind == L"button" || kind == L"4") return 4;
    if (kind == L"checkbox" || kind == L"radio" || kind == L"8") return 8;
    throw Fail(L"%ls: not a kind of strip (button, checkbox, radio, 4 or 8)", kind.c_str());
}

const wchar_t* KindName(int frames) {
    return frames == 4 ? L"a button" : L"a check box or radio button";
}

// ---- join --------------------------------------------------------------------------------

int Join(const std::wstring& out, const std::vector<std::wstring>& inputs) {
    int n = static_cast<int>(inputs.size());
    if (n != 4 && n != 8)
        throw Fail(L"join takes 4 pictures (a button: normal, hover, pressed, disabled) or 8 "
                   L"(a check box or radio button: the same four, then checked); got %d", n);
    std::vector<Picture> pictures;
    for (const auto& path : inputs) pictures.push_back(Load(path));
    const Picture& first = pictures[0];
    for (int i = 1; i < n; ++i) {
        const Picture& p = pictures[i];
        if (p.Width() != first.Width() || p.Height() != first.Height())
            throw Fail(L"%ls (%ls) is %d x %d, but %ls (%ls) is %d x %d: every frame of a strip "
                       L"has the same size", p.path.c_str(), kStateNames[i], p.Width(),
                       p.Height(), first.path.c_str(), kStateNames[0], first.Width(),
                       first.Height());
    }
    int w = first.Width(), h = first.Height();
    if (h > 0x7FFFFFFF / n)
        throw Fail(L"a strip of %d frames %d pixels high is too high for a picture", n, h);
    Bitmap strip(w, h * n, PixelFormat32bppARGB);
    if (strip.GetLastStatus() != Ok) throw Fail(L"GDI+ cannot make a %d x %d picture", w, h * n);
    for (int i = 0; i < n; ++i) CopyPixels(*pictures[i].bitmap, 0, strip, i * h, w, h);
    SavePng(strip, out);
    std::wprintf(L"%ls: %d x %d, %d frames of %d x %d (%ls)\n", out.c_str(), w, h * n, n, w, h,
                 KindName(n));
    return 0;
}

// ---- check -------------------------------------------------------------------------------

bool Blank(Bitmap& strip, int top, int width, int height) {
    Rect frame(0, top, width, height);
    BitmapData d{};
    if (strip.LockBits(&frame, ImageLockModeRead, PixelFormat32bppARGB, &d) != Ok) return false;
    bool blank = true;
    for (int y = 0; y < height && blank; ++y) {
        auto* row = reinterpret_cast<const UINT32*>(static_cast<BYTE*>(d.Scan0) + y * d.Stride);
        for (int x = 0; x < width && blank; ++x) blank = (row[x] >> 24) == 0;
    }
    strip.UnlockBits(&d);
    return blank;
}

// The frame height of a strip of `frames` frames; fails unless the height divides evenly
// (Skinor itself divides as a real number and would scale every frame by a fraction).
int FrameHeight(const Picture& strip, int frames) {
    if (strip.Height() % frames != 0)
        throw Fail(L"%ls is %d x %d: %d is not a whole number of %d frames (%ls); %d or %d "
                   L"would be", strip.path.c_str(), strip.Width(), strip.Height(), strip.Height(),
                   frames, KindName(frames), strip.Height() / frames * frames,
                   (strip.Height() / frames + 1) * frames);
    return strip.Height() / frames;
}

int Check(const std::wstring& path, const std::wstring& kind, const wchar_t* size) {
    int frames = FramesOf(kind);
    int wantW = 0, wantH = 0;
    if (size && (std::swscanf(size, L"%dx%d", &wantW, &wantH) != 2 || wantW <= 0 || wantH <= 0))
        throw Fail(L"%ls: not a frame size (WIDTHxHEIGHT)", size);
    Picture strip = Load(path);
    int h = FrameHeight(strip, frames);
    if (size && (strip.Width() != wantW || h != wantH))
        throw Fail(L"%ls: frames are %d x %d, not %d x %d", path.c_str(), strip.Width(), h,
                   wantW, wantH);
    std::wprintf(L"%ls: %d x %d, %d frames of %d x %d (%ls)\n", path.c_str(), strip.Width(),
                 strip.Height(), frames, strip.Width(), h, KindName(frames));
    for (int f = 0; f < frames; ++f)
        std::wprintf(L"  frame %d  %-16ls rows %d to %d%ls\n", f, kStateNames[f], f * h,
                     (f + 1) * h - 1,
                     Blank(*strip.bitmap, f * h, strip.Width(), h) ? L"  (fully transparent)"
                                                                   : L"");
    return 0;
}

// ---- sheet -------------------------------------------------------------------------------

// The first face GDI+ knows: Liberation Sans under Wine, Segoe UI or Arial on Windows.
std::wstring Face() {
    for (const wchar_t* name : {L"Liberation Sans", L"Segoe UI", L"Arial"}) {
        FontFamily family(name);
        if (family.GetLastStatus() == Ok) return name;
    }
    return L"Arial";
}

// Frames side by side, four to a row (the unchecked row above the checked one), each on a
// checkerboard that shows its transparency, with its number and state name below it.
int Sheet(const std::wstring& path, const std::wstring& kind, const std::wstring& out) {
    int frames = FramesOf(kind);
    Picture strip = Load(path);
    int fw = strip.Width(), fh = FrameHeight(strip, frames);
    const int pad = 12, label = 20, minCell = 120;
    int cellW = (fw > minCell ? fw : minCell) + pad, cellH = fh + label + pad;
    int sheetW = pad + 4 * cellW, sheetH = pad + (frames / 4) * cellH;
    if (fw > 0x3FFFFFFF / 4 - pad || fh > 0x3FFFFFFF - label - pad)
        throw Fail(L"%ls: too large for a sheet", path.c_str());
    Bitmap sheet(sheetW, sheetH, PixelFormat32bppARGB);
    if (sheet.GetLastStatus() != Ok) throw Fail(L"GDI+ cannot make the sheet");
    {
        Graphics g(&sheet);
        g.Clear(Color(255, 255, 255, 255));
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        g.SetInterpolationMode(InterpolationModeNearestNeighbor);
        g.SetPixelOffsetMode(PixelOffsetModeHalf);
        std::wstring face = Face();
        FontFamily family(face.c_str());
        Font font(&family, 12, FontStyleRegular, UnitPixel);
        SolidBrush ink(Color(255, 32, 32, 32));
        SolidBrush light(Color(255, 255, 255, 255)), dark(Color(255, 204, 204, 204));
        Pen border(Color(255, 160, 160, 160), 1);
        for (int f = 0; f < frames; ++f) {
            int x = pad + (f % 4) * cellW, y = pad + (f / 4) * cellH;
            for (int cy = 0; cy < fh; cy += 8)
                for (int cx = 0; cx < fw; cx += 8)
                    g.FillRectangle(((cx + cy) / 8) % 2 ? &dark : &light, x + cx, y + cy,
                                    cx + 8 > fw ? fw - cx : 8, cy + 8 > fh ? fh - cy : 8);
            g.DrawImage(strip.bitmap.get(), Rect(x, y, fw, fh), 0, f * fh, fw, fh, UnitPixel);
            g.DrawRectangle(&border, x - 1, y - 1, fw + 1, fh + 1);
            wchar_t text[64];
            std::swprintf(text, 64, L"%d %ls", f, kStateNames[f]);
            PointF at(static_cast<REAL>(x), static_cast<REAL>(y + fh + 4));
            g.DrawString(text, -1, &font, at, &ink);
        }
    }
    SavePng(sheet, out);
    std::wprintf(L"%ls: %d frames of %ls (%d x %d each)\n", out.c_str(), frames, path.c_str(),
                 fw, fh);
    return 0;
}

int Usage() {
    std::fputws(L"usage: skinor-strips join OUT.png NORMAL HOVER PRESSED DISABLED "
                L"[CHECKED-NORMAL CHECKED-HOVER CHECKED-PRESSED CHECKED-DISABLED]\n"
                L"       skinor-strips check STRIP button|checkbox|radio|4|8 [WIDTHxHEIGHT]\n"
                L"       skinor-strips sheet STRIP button|checkbox|radio|4|8 OUT.png\n",
                stderr);
    return 2;
}

int Run(int argc, wchar_t** argv) {
    std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"join" && argc >= 3)
        return Join(argv[2], std::vector<std::wstring>(argv + 3, argv + argc));
    if (command == L"check" && (argc == 4 || argc == 5))
        return Check(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (command == L"sheet" && argc == 5) return Sheet(argv[2], argv[3], argv[4]);
    return Usage();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    if (GdiplusStartup(&token, &input, nullptr) != Ok) {
        std::fputws(L"skinor-strips: GDI+ did not start\n", stderr);
        return 1;
    }
    int rc;
    try {
        rc = Run(argc, argv);
    } catch (const Error& e) {
        std::fwprintf(stderr, L"skinor-strips: %ls\n", e.message.c_str());
        rc = 1;
    }
    GdiplusShutdown(token);
    return rc;
}
