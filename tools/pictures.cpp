// Draws the pictures of the demo installer and of the end-to-end tests with GDI+ and writes
// them as PNG files: backgrounds, and the vertical frame strips of buttons, check boxes and
// radio buttons (normal, hover, pressed, disabled, then the same four checked).
// usage: skinor-pictures OUTDIR
#include <windows.h>

#include <gdiplus.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

// Set once by wmain before the first Save, which adds the backslash and the file name.
std::wstring outDir;
// Counts files that could not be written. Save carries on after a failure, so one run reports
// every bad file, and wmain turns a nonzero count into exit code 1.
int failures = 0;
// The demo's pictures are drawn again for high dpi screens: name@2x.png holds twice the
// pixels of name.png, drawn through a scaled transform.
REAL scale = 1.0f;
// Goes before the extension of each file name and must change together with scale. While it is
// empty, the plain name is written.
std::wstring suffix;

// Rounds a non-negative length to whole pixels and is used for bitmap sizes only; shapes are
// scaled by the transform set in Surface. Strips pass their total height, so a frame height should
// scale to a whole number: 34 at 1.5 gives 51, but 25 would give 37.5 and put frame borders inside
// a pixel.
int Px(int v) { return static_cast<int>(v * scale + 0.5f); }

// Looks up the CLSID that Bitmap::Save needs by MIME type. Returns false and leaves clsid
// untouched if no encoder matches.
bool PngEncoder(CLSID* clsid) {
    UINT count = 0, size = 0;
    GetImageEncodersSize(&count, &size);
    if (size == 0) return false;
    // The size is in bytes and larger than count structures, because the strings that the entries
    // point to lie in the same block. The CLSID is therefore copied out before the buffer goes
    // away.
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(codecs[i].MimeType) == L"image/png") {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

void Save(Bitmap& bitmap, const wchar_t* name) {
    static CLSID png{};
    // The encoder is looked up once, on the first call, so GDI+ must already be running by then. A
    // failed lookup is remembered too and makes each later Save count as a failure.
    static const bool havePng = PngEncoder(&png);
    std::wstring file = name;
    file.insert(file.rfind(L'.'), suffix);
    std::wstring path = outDir + L"\\" + file;
    if (!havePng || bitmap.Save(path.c_str(), &png, nullptr) != Ok) {
        std::fwprintf(stderr, L"skinor-pictures: cannot write %ls\n", path.c_str());
        ++failures;
    }
}

// Takes 0xRRGGBB with the alpha apart, as Color wants alpha first: 0x2F80ED gives red 47, green
// 128, blue 237.
Color Rgb(UINT32 rgb, BYTE alpha = 255) {
    return Color(alpha, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Prepares a fully transparent canvas whose transform lets callers draw in unscaled units at any
// scale. The Graphics refers to the bitmap, so the bitmap must outlive it; callers declare the
// bitmap first for that reason.
std::unique_ptr<Graphics> Surface(Bitmap& bitmap) {
    auto g = std::make_unique<Graphics>(&bitmap);
    g->SetSmoothingMode(SmoothingModeAntiAlias);
    g->SetTextRenderingHint(TextRenderingHintAntiAlias);
    g->Clear(Color(0, 0, 0, 0));
    g->ScaleTransform(scale, scale);
    return g;
}

// Adds four quarter circles clockwise from the left edge. GDI+ joins successive arcs with straight
// lines, and CloseFigure adds the left side. The diameter r * 2 must not exceed w or h, or the
// corners overlap.
void RoundRect(GraphicsPath& path, REAL x, REAL y, REAL w, REAL h, REAL r) {
    REAL d = r * 2;
    path.AddArc(x, y, d, d, 180, 90);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.CloseFigure();
}

// The 1 unit pen is centred on the outline, so half of it lies outside r and callers leave room
// for that. With alpha below 255 the inner half of the border blends over the fill and looks
// denser.
void FillRound(Graphics& g, RectF r, REAL radius, UINT32 fill, UINT32 border, BYTE alpha = 255) {
    GraphicsPath path;
    RoundRect(path, r.X, r.Y, r.Width, r.Height, radius);
    SolidBrush brush(Rgb(fill, alpha));
    g.FillPath(&brush, &path);
    Pen pen(Rgb(border, alpha), 1.0f);
    g.DrawPath(&pen, &path);
}

// The first face GDI+ knows: Liberation Sans under Wine (installed by scripts/setup.sh; Wine's
// own faces are no GDI+ families), Segoe UI or Arial on Windows.
const wchar_t* Face() {
    // The lambda runs once, on the first call, and needs GDI+ to be started. The names are
    // literals, so the returned pointer stays valid. If no family loads, Arial is returned anyway.
    static const wchar_t* face = [] {
        for (const wchar_t* name : {L"Liberation Sans", L"Segoe UI", L"Arial"}) {
            FontFamily family(name);
            if (family.GetLastStatus() == Ok) return name;
        }
        return L"Arial";
    }();
    return face;
}

void Text(Graphics& g, const wchar_t* text, RectF r, REAL size, UINT32 color, int style,
          StringAlignment align = StringAlignmentCenter) {
    FontFamily family(Face());
    // UnitPixel keeps the size independent of the bitmap's dpi, so only the transform from Surface
    // enlarges the text.
    Font font(&family, size, style, UnitPixel);
    StringFormat format;
    format.SetAlignment(align);
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush brush(Rgb(color));
    g.DrawString(text, -1, &font, r, &format, &brush);
}

// ---- demo ------------------------------------------------------------------------------

constexpr int kWidth = 720, kHeight = 420, kHeader = 64, kPanel = 220, kFooter = 356;

struct Theme {
    const wchar_t* file;
    UINT32 accent, deep;
};

// Paints from back to front: the opaque body first, then translucent veils that tint it, and the
// frame last so that no band covers it.
void Background(const Theme& t) {
    Bitmap bmp(Px(kWidth), Px(kHeight), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    LinearGradientBrush body(Point(0, 0), Point(0, kHeight), Rgb(0x182030), Rgb(0x0D1118));
    g->FillRectangle(&body, 0, 0, kWidth, kHeight);
    LinearGradientBrush header(Point(0, 0), Point(kWidth, 0), Rgb(t.accent), Rgb(t.deep));
    g->FillRectangle(&header, 0, 0, kWidth, kHeader);
    SolidBrush panel(Rgb(0xFFFFFF, 14));
    g->FillRectangle(&panel, 0, kHeader, kPanel, kFooter - kHeader);
    SolidBrush footer(Rgb(0x000000, 70));
    g->FillRectangle(&footer, 0, kFooter, kWidth, kHeight - kFooter);
    Pen line(Rgb(t.accent, 160), 1.0f);
    g->DrawLine(&line, 0, kFooter, kWidth, kFooter);
    g->DrawLine(&line, kPanel, kHeader, kPanel, kFooter);
    // Soft rings in the header, a touch of depth behind the title.
    for (int i = 0; i < 5; ++i) {
        // The rings share the centre (600, 20). Their radii grow 40, 66, 92, 118, 144 while alpha
        // falls 26, 22, 18, 14, 10; what lies above the top edge is cut off by the bitmap.
        Pen ring(Rgb(0xFFFFFF, static_cast<BYTE>(26 - i * 4)), 2.0f);
        REAL r = 40.0f + i * 26.0f;
        g->DrawEllipse(&ring, 600 - r, 20 - r, 2 * r, 2 * r);
    }
    Pen border(Rgb(t.accent), 2.0f);
    // A 2 unit pen centred 1 unit inside the edge covers exactly the outermost 2 units.
    g->DrawRectangle(&border, 1, 1, kWidth - 2, kHeight - 2);
    Save(bmp, t.file);
}

// The colours and offset of one frame. A positive shift moves the top edge down and leaves the
// bottom where it is, which makes the pressed button look lower.
struct ButtonLook {
    UINT32 fill, border;
    REAL shift;
};

// Draws the four frames into one bitmap, top to bottom, in the order of looks. The array reference
// makes the compiler reject a list of another length.
void Button(const wchar_t* file, int w, int h, const ButtonLook (&looks)[4]) {
    Bitmap bmp(Px(w), Px(h * 4), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    for (int f = 0; f < 4; ++f) {
        const ButtonLook& k = looks[f];
        // For h = 34 the normal frame spans y 1 to 32.5. The pressed one, f = 2 with shift 1.5,
        // starts at 70.5 and is 30 high, so it ends at 100.5, again 32.5 into its frame. The
        // margins keep the 1.5 wide outline from spilling into the next frame.
        RectF r(1.0f, f * h + 1.0f + k.shift, w - 2.5f, h - 2.5f - k.shift);
        GraphicsPath path;
        RoundRect(path, r.X, r.Y, r.Width, r.Height, 7);
        // The gradient is set up anew for each frame from that frame's own top and bottom; one
        // brush for the whole strip would shade the states differently.
        LinearGradientBrush fill(PointF(0, r.Y), PointF(0, r.Y + r.Height), Rgb(k.fill),
                                 Rgb(k.fill, 200));
        g->FillPath(&fill, &path);
        Pen pen(Rgb(k.border), 1.5f);
        g->DrawPath(&pen, &path);
    }
    Save(bmp, file);
}

void CloseButton() {
    const int s = 28;
    Bitmap bmp(Px(s), Px(s * 4), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    // Only hover and pressed get a disc. An alpha of 0 skips the fill, so the zero colours of the
    // other two states are never drawn.
    const UINT32 back[4] = {0, 0xE04848, 0xA02828, 0};
    const BYTE backAlpha[4] = {0, 255, 255, 0};
    const UINT32 cross[4] = {0xE8ECF2, 0xFFFFFF, 0xFFD8D8, 0x7A8294};
    for (int f = 0; f < 4; ++f) {
        REAL y = static_cast<REAL>(f * s);
        if (backAlpha[f]) {
            SolidBrush b(Rgb(back[f], backAlpha[f]));
            g->FillEllipse(&b, 1.0f, y + 1, s - 2.0f, s - 2.0f);
        }
        Pen pen(Rgb(cross[f]), 2.2f);
        g->DrawLine(&pen, 9.0f, y + 9, s - 9.0f, y + s - 9);
        g->DrawLine(&pen, s - 9.0f, y + 9, 9.0f, y + s - 9);
    }
    Save(bmp, L"close.png");
}

// Check boxes and radio buttons: the mark sits at the left of a wide, otherwise transparent
// frame, so the caption beside it belongs to the same clickable element.
void Toggle(const wchar_t* file, bool round) {
    const int w = 200, h = 24;
    Bitmap bmp(Px(w), Px(h * 8), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    const UINT32 border[4] = {0x8A96AA, 0x6FA8FF, 0x6FA8FF, 0x3A4250};
    const UINT32 fill[4] = {0x1B2230, 0x243049, 0x131925, 0x171B22};
    const UINT32 onFill[4] = {0x3B82F6, 0x60A0FF, 0x2A5DB8, 0x3A4250};
    for (int f = 0; f < 8; ++f) {
        // The frame number splits into state and check mark: f = 5 gives s = 1 and on = true,
        // which is checked and hovered.
        int s = f % 4;
        bool on = f >= 4;
        RectF box(3.0f, f * h + 3.0f, 18.0f, 18.0f);
        GraphicsPath path;
        if (round)
            path.AddEllipse(box);
        else
            RoundRect(path, box.X, box.Y, box.Width, box.Height, 4);
        // A checked box is filled with its accent colour, while a checked radio button keeps the
        // dark fill and shows the accent in its ring and dot.
        SolidBrush b(Rgb(on && !round ? onFill[s] : fill[s]));
        g->FillPath(&b, &path);
        Pen pen(Rgb(on ? onFill[s] : border[s]), 1.5f);
        g->DrawPath(&pen, &path);
        if (on && round) {
            SolidBrush dot(Rgb(onFill[s]));
            // The dot is half as wide as the 18 unit circle, so an offset of 4.5 centres it.
            g->FillEllipse(&dot, box.X + 4.5f, box.Y + 4.5f, 9.0f, 9.0f);
        } else if (on) {
            Pen tick(Rgb(s == 3 ? 0x8A96AA : 0xFFFFFF), 2.2f);
            PointF pts[3] = {{box.X + 4, box.Y + 9.5f}, {box.X + 7.5f, box.Y + 13},
                             {box.X + 14, box.Y + 5.5f}};
            g->DrawLines(&tick, pts, 3);
        }
    }
    Save(bmp, file);
}

void Logo() {
    const int s = 112;
    Bitmap bmp(Px(s), Px(s), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    GraphicsPath path;
    // The 4 unit inset leaves room for half of the 3 unit outline, and the corners outside the
    // path stay transparent.
    RoundRect(path, 4, 4, s - 8, s - 8, 26);
    LinearGradientBrush fill(Point(0, 0), Point(s, s), Rgb(0x60A0FF), Rgb(0x7C3AED));
    g->FillPath(&fill, &path);
    Pen shine(Rgb(0xFFFFFF, 90), 3.0f);
    g->DrawPath(&shine, &path);
    Text(*g, L"S", RectF(0, 0, s, s), 72, 0xFFFFFF, FontStyleBold);
    Save(bmp, L"logo.png");
}

void Badge() {
    Bitmap bmp(Px(150), Px(26), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    // The half unit inset keeps the outer half of the 1 unit border inside the bitmap: the right
    // edge lies at 149 and its stroke ends at 149.5 of 150.
    FillRound(*g, RectF(0.5f, 0.5f, 148.5f, 24.5f), 12, 0xFFFFFF, 0xFFFFFF, 40);
    Text(*g, L"Skinor for Inno Setup", RectF(0, 0, 150, 26), 11, 0xFFFFFF, FontStyleRegular);
    Save(bmp, L"badge.png");
}

// ---- the toolkit example: an About window and a progress bar -----------------------------

void AboutBackground() {
    const int w = 360, h = 220;
    Bitmap bmp(Px(w), Px(h), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    LinearGradientBrush body(Point(0, 0), Point(0, h), Rgb(0x1E2638), Rgb(0x0D1118));
    g->FillRectangle(&body, 0, 0, w, h);
    LinearGradientBrush band(Point(0, 0), Point(w, 0), Rgb(0x7C3AED), Rgb(0x2F80ED));
    g->FillRectangle(&band, 0, 0, w, 48);
    Pen border(Rgb(0x7C3AED), 2.0f);
    g->DrawRectangle(&border, 1, 1, w - 2, h - 2);
    Save(bmp, L"about_bg.png");
}

// A rounded bar: the track, and the fill drawn over it as far as the progress goes.
void ProgressBar(const wchar_t* file, UINT32 from, UINT32 to, BYTE alpha) {
    const int w = 180, h = 10;
    Bitmap bmp(Px(w), Px(h), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    GraphicsPath path;
    // The bar is 9 high inside its inset, and the radius of 4.5 makes both ends full half circles;
    // a larger radius would break the outline.
    RoundRect(path, 0.5f, 0.5f, w - 1.0f, h - 1.0f, 4.5f);
    LinearGradientBrush fill(Point(0, 0), Point(w, 0), Rgb(from, alpha), Rgb(to, alpha));
    g->FillPath(&fill, &path);
    Save(bmp, file);
}

// ---- the dark example: one skin in a light and a dark set ----------------------------------

// The colours of one set. The card's surface is also the colour examples/SkinorDark.iss gives
// SkinorCardTheme, so the stock pages fill the rounded card drawn here without a seam.
struct Palette {
    const wchar_t* theme;  // "" for the light set, "-dark" for the dark one
    UINT32 top, bottom;    // the window's gradient
    UINT32 panel;          // the side panel's veil, drawn at panelAlpha
    BYTE panelAlpha;
    UINT32 card, cardBorder, shadow;
    BYTE shadowAlpha;
    UINT32 accent;
    ButtonLook button[4], primary[4];
    UINT32 cross[4], crossBack[4];
};

std::wstring Named(const wchar_t* stem, const Palette& p) {
    return std::wstring(stem) + p.theme + L".png";
}

void DuskBackground(const Palette& p) {
    Bitmap bmp(Px(kWidth), Px(kHeight), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    LinearGradientBrush body(Point(0, 0), Point(0, kHeight), Rgb(p.top), Rgb(p.bottom));
    g->FillRectangle(&body, 0, 0, kWidth, kHeight);
    SolidBrush panel(Rgb(p.panel, p.panelAlpha));
    g->FillRectangle(&panel, 0, 0, kPanel, kHeight);
    SolidBrush accent(Rgb(p.accent));
    g->FillRectangle(&accent, 0, 0, kWidth, 3);
    // The card: a rounded panel 8 pixels around the rectangle the wizard's pages take
    // (240, 80, 464 x 262), on a soft shadow.
    for (int i = 4; i >= 1; --i) {
        GraphicsPath shade;
        RoundRect(shade, 232.0f - i, 74.0f - i + 2, 480.0f + 2 * i, 276.0f + 2 * i, 12.0f + i);
        SolidBrush brush(Rgb(p.shadow, static_cast<BYTE>(p.shadowAlpha / i)));
        g->FillPath(&brush, &shade);
    }
    // Drawn after the shadow, because the opaque card has to hide the layers stacked beneath it.
    FillRound(*g, RectF(232, 72, 480, 278), 12, p.card, p.cardBorder);
    Save(bmp, Named(L"dusk_bg", p).c_str());
}

// The skin's mark: a crescent moon with two stars (dark), a sun (light).
void DuskMark(const Palette& p, bool moon) {
    const int s = 96;
    Bitmap bmp(Px(s), Px(s), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    if (moon) {
        GraphicsPath disc, bite;
        disc.AddEllipse(14.0f, 14.0f, 68.0f, 68.0f);
        bite.AddEllipse(34.0f, 4.0f, 64.0f, 64.0f);
        Region crescent(&disc);
        // Cuts the second circle out of the first, leaving the crescent; the cut area stays
        // transparent.
        crescent.Exclude(&bite);
        SolidBrush glow(Rgb(0xF2D58A));
        g->FillRegion(&glow, &crescent);
        SolidBrush star(Rgb(0xE6EAF0));
        g->FillEllipse(&star, 70.0f, 58.0f, 6.0f, 6.0f);
        g->FillEllipse(&star, 58.0f, 80.0f, 4.0f, 4.0f);
    } else {
        Pen ray(Rgb(0xF5A623), 5.0f);
        ray.SetStartCap(LineCapRound);
        ray.SetEndCap(LineCapRound);
        for (int i = 0; i < 8; ++i) {
            Matrix turn;
            // Turns one upright ray around the picture's centre in steps of 45 degrees. The path
            // itself is turned, in unscaled units, so the scale transform of the surface still
            // applies afterwards.
            turn.RotateAt(45.0f * i, PointF(48, 48));
            GraphicsPath line;
            line.AddLine(48.0f, 6.0f, 48.0f, 16.0f);
            line.Transform(&turn);
            g->DrawPath(&ray, &line);
        }
        SolidBrush sun(Rgb(0xF7B733));
        g->FillEllipse(&sun, 24.0f, 24.0f, 48.0f, 48.0f);
    }
    Save(bmp, Named(L"dusk_mark", p).c_str());
}

void DuskClose(const Palette& p) {
    const int s = 28;
    Bitmap bmp(Px(s), Px(s * 4), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    for (int f = 0; f < 4; ++f) {
        REAL y = static_cast<REAL>(f * s);
        // The frame number decides here, so entries 0 and 3 of crossBack are ignored whatever they
        // hold.
        if (f == 1 || f == 2) {
            SolidBrush b(Rgb(p.crossBack[f]));
            g->FillEllipse(&b, 1.0f, y + 1, s - 2.0f, s - 2.0f);
        }
        Pen pen(Rgb(p.cross[f]), 2.2f);
        g->DrawLine(&pen, 9.0f, y + 9, s - 9.0f, y + s - 9);
        g->DrawLine(&pen, s - 9.0f, y + 9, 9.0f, y + s - 9);
    }
    Save(bmp, Named(L"dusk_close", p).c_str());
}

// Writes the five pictures of one set at the current scale. The flag chooses only the moon or the
// sun, so it has to agree with the palette passed.
void Dusk(const Palette& p, bool dark) {
    DuskBackground(p);
    DuskMark(p, dark);
    DuskClose(p);
    Button(Named(L"dusk_button", p).c_str(), 110, 34, p.button);
    Button(Named(L"dusk_button_primary", p).c_str(), 110, 34, p.primary);
}

// The white veil over the side panel has alpha 110 here but 9 in the dark set, where more would
// wash out the dark gradient.
const Palette kDuskLight = {
    L"", 0xF1F4F8, 0xE3E8EF, 0xFFFFFF, 110, 0xFFFFFF, 0xD3DAE4, 0x1E2530, 28, 0x2F6FE0,
    {{0xFFFFFF, 0xC3CCD8, 0}, {0xF3F7FD, 0x2F6FE0, 0}, {0xE4EBF5, 0x2F6FE0, 1.5f},
     {0xEEF1F5, 0xDCE1E8, 0}},
    {{0x2F6FE0, 0x2A62C8, 0}, {0x4A85F0, 0x2A62C8, 0}, {0x2457B8, 0x1E4A9E, 1.5f},
     {0xC9D3E2, 0xBCC7D8, 0}},
    {0x4A5568, 0xFFFFFF, 0xFFFFFF, 0xA0AAB8}, {0, 0xE04848, 0xB83232, 0}};

// The shadow is much stronger than in the light set, 90 against 28, as it has to show on an
// already dark background.
const Palette kDuskDark = {
    L"-dark", 0x121A26, 0x0B1018, 0xFFFFFF, 9, 0x1A2130, 0x2C3850, 0x000000, 90, 0x5B9BFF,
    {{0x263043, 0x3A4760, 0}, {0x2F3B52, 0x5B9BFF, 0}, {0x1C2433, 0x5B9BFF, 1.5f},
     {0x1D232F, 0x262D3A, 0}},
    {{0x3B7BEA, 0x5B9BFF, 0}, {0x5590F5, 0x8DB8FF, 0}, {0x2C62C4, 0x5B9BFF, 1.5f},
     {0x263043, 0x2C3546, 0}},
    {0xC9D1DD, 0xFFFFFF, 0xFFE0E0, 0x5A6478}, {0, 0xE04848, 0xA02828, 0}};

// ---- end-to-end tests: flat, fully opaque frames whose colours the tests read back -------

void Flat(const wchar_t* file, int w, int h, std::initializer_list<UINT32> frames) {
    Bitmap bmp(w, h * static_cast<int>(frames.size()), PixelFormat32bppARGB);
    auto g = Surface(bmp);
    int f = 0;
    for (UINT32 c : frames) {
        SolidBrush b(Rgb(c));
        g->FillRectangle(&b, 0, f++ * h, w, h);
    }
    Save(bmp, file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: skinor-pictures OUTDIR\n", stderr);
        return 2;
    }
    outDir = argv[1];
    // The result is ignored because the call also fails when the directory exists. It creates only
    // the last level, so a missing parent shows up as failed saves.
    CreateDirectoryW(outDir.c_str(), nullptr);
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    if (GdiplusStartup(&token, &input, nullptr) != Ok) {
        std::fputs("skinor-pictures: GDI+ did not start\n", stderr);
        return 1;
    }
    {
        for (REAL s : {1.0f, 1.5f, 2.0f}) {
            scale = s;
            // Comparing floats with == works because 1.0 and 1.5 are exact in binary. Any other
            // value gets @2x, so a new scale needs its own branch or its files and the @2x ones
            // overwrite each other.
            suffix = s == 1.0f ? L"" : s == 1.5f ? L"@1.5x" : L"@2x";
            Background({L"bg_ocean.png", 0x2F80ED, 0x123A73});
            Background({L"bg_forest.png", 0x23A55A, 0x0F4A2A});
            Background({L"bg_ember.png", 0xEB5A2F, 0x6B2312});
            Button(L"button.png", 110, 34,
                   {{0x2B3445, 0x46536B, 0}, {0x3A4A66, 0x6FA8FF, 0}, {0x1B2230, 0x6FA8FF, 1.5f},
                    {0x20252E, 0x2C323D, 0}});
            Button(L"button_primary.png", 110, 34,
                   {{0x2F6FE0, 0x5A92F5, 0}, {0x4A8BFF, 0xA8C8FF, 0}, {0x1F4FA8, 0x5A92F5, 1.5f},
                    {0x2A3140, 0x343B4A, 0}});
            CloseButton();
            Toggle(L"check.png", false);
            Toggle(L"radio.png", true);
            Logo();
            Badge();
            AboutBackground();
            ProgressBar(L"progress_track.png", 0xFFFFFF, 0xFFFFFF, 30);
            ProgressBar(L"progress.png", 0x60A0FF, 0x7C3AED, 255);
            Dusk(kDuskLight, false);
            Dusk(kDuskDark, true);
        }
        // The test pictures are written once, at their plain size and name, so both globals left
        // over from the last pass are reset first.
        scale = 1.0f;
        suffix.clear();

        Flat(L"e2e_bg.png", 480, 320, {0x204060});
        // The card test's background and its dark counterpart, which SkinorThemed takes when
        // the skin's theme is dark.
        Flat(L"e2e_card_bg.png", 640, 440, {0x604020});
        Flat(L"e2e_card_bg-dark.png", 640, 440, {0x181410});
        // The button's states as separate pictures: the strip tool joins them into
        // e2e_button.png.
        Flat(L"e2e_button_normal.png", 100, 40, {0xC03030});
        Flat(L"e2e_button_hover.png", 100, 40, {0x30C030});
        Flat(L"e2e_button_pressed.png", 100, 40, {0x3030C0});
        Flat(L"e2e_button_disabled.png", 100, 40, {0x808080});
        Flat(L"e2e_toggle.png", 100, 30,
             {0xD02020, 0x20D020, 0x2020D0, 0x909090, 0xE0E020, 0x20E0E0, 0xE020E0, 0x505050});
        Flat(L"e2e_fade.png", 60, 60, {0xFFFFFF});
    }
    // All GDI+ objects are locals of the drawing functions and are gone by now, as they must be
    // before shutdown; the statics hold only a CLSID, a flag and a pointer to a literal.
    GdiplusShutdown(token);
    return failures == 0 ? 0 : 1;
}
