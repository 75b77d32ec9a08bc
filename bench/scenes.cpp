// Real skinned windows built through the exports from generated pictures:
// the wizard scene, the large scene and a grid of many small layers.
#include <algorithm>
#include <cstdio>

#include "bench.h"
#include "api/exports.h"
#include "core/registry.h"

namespace bench {
namespace {

const char* WindowClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        // Without this style a quick second press would arrive as another WM_LBUTTONDOWN instead
        // of a double-click message.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "SkinorBench";
        ::RegisterClassA(&wc);
        registered = true;
    }
    return "SkinorBench";
}

// Caption colours: normal, hover, pressed, disabled, then the same checked.
const core::TCaptionColor* CaptionColors() {
    // Static, so the pointer handed to SetImgText stays valid for the whole run.
    static const core::TCaptionColor c[8] = {
        {0x00FFFFFF, 255, {}}, {0x0000FFFF, 255, {}}, {0x00C0C0C0, 255, {}}, {0x00808080, 200, {}},
        {0x00FFFFFF, 255, {}}, {0x0000FFFF, 255, {}}, {0x00C0C0C0, 255, {}}, {0x00808080, 200, {}}};
    return c;
}

// Installed with the build's packages (fonts-liberation2).
constexpr const char* kFont = "Liberation Sans";

// Adds an enabled layer with no source offset, hit margin or cursor, and returns its index, which
// Caption and SetImgChecked take. A failure in the export comes back as -1.
int32_t Add(HWND wnd, const std::string& file, int left, int top, int width, int height,
            uint8_t sizeMode, uint8_t kind, float alpha, bool visible = true) {
    return AddImgToLayers(wnd, file.c_str(), left, top, width, height, 0, 0, 0, sizeMode, kind,
                          visible, 1, alpha, nullptr);
}

void Caption(HWND wnd, int32_t index, const char* text, int x, int y, int w, int h, int hAlign,
             float size, int style = 0, bool gdi = false) {
    SetImgText(wnd, index, text, x, y, w, h, hAlign, 1, kFont, size, style, CaptionColors(), gdi);
}

// Composes the finished scene and empties the queue, so that building it does not leak into a
// later measurement, then counts what is shown. The scene's name and window must be set before
// this.
void Finish(Scene& s) {
    ApplyChanges(s.wnd);
    Settle(s.wnd);
    // Starts at one for the background, which is held apart from Layers and which the builders
    // here make visible.
    s.visibleElements = 1;
    int fontless = 0;
    for (const core::TGPImgRec& l : s.UI().Layers) {
        s.visibleElements += l.Visible;
        // GDI captions are left out, as they are not expected to hold a Font. A missing font only
        // warns; the scene is still used.
        fontless += !l.Text.empty() && !l.GdiText && !l.Font;
    }
    if (fontless)
        std::fprintf(stderr, "warning: %s: %d captions found no font family %s\n", s.name.c_str(),
                     fontless, kFont);
}

}  // namespace

// Dereferences the lookup unchecked, so it may be called only while the window is attached,
// between AttachSkinor and DetachSkinor.
core::TSkinor& Scene::UI() const { return *core::FindUI(wnd); }

// A popup without a frame has a client area of exactly w by h, so scene coordinates match it. It
// is shown without taking the activation, and no skin is attached yet.
HWND CreateBenchWindow(int x, int y, int w, int h) {
    HWND wnd = ::CreateWindowExA(0, WindowClass(), "Skinor benchmark", WS_POPUP, x, y, w, h,
                                 nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ::ShowWindow(wnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(wnd);
    Settle(wnd);
    return wnd;
}

void DestroyScene(Scene& s) {
    // The skin is detached while the window handle is still valid, and only then is the window
    // destroyed.
    DetachSkinor(s.wnd);
    ::DestroyWindow(s.wnd);
    // Null because the window is gone: the queue is drained but there is nothing to validate.
    Settle(nullptr);
    s.wnd = nullptr;
}

// Handles every message waiting for this thread, whichever window it is for. Validating first
// drops a pending repaint, so the loop is not handed a WM_PAINT for it; validating again drops
// what the handlers invalidated meanwhile.
void Settle(HWND wnd) {
    if (wnd) ::ValidateRect(wnd, nullptr);
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
    if (wnd) ::ValidateRect(wnd, nullptr);
}

// Moves the real cursor as well as sending the message, so code that asks for the cursor position
// sees the same point as the message gives. The send returns after the window procedure has run.
// The button flag is set only for a press, since a release reports the button as already up.
void PointerMessage(HWND wnd, UINT msg, POINT client) {
    POINT p = client;
    ::ClientToScreen(wnd, &p);
    ::SetCursorPos(p.x, p.y);
    ::SendMessageA(wnd, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                   MAKELPARAM(client.x, client.y));
}

// Builds twelve layers over the background: side, logo and title are 0 to 2, checks 3 to 5, radios
// 6 to 8, and the three buttons 9 to 11.
Scene BuildWizard(int x, int y) {
    Scene s;
    s.name = "wizard";
    s.width = 500;
    s.height = 360;
    s.wnd = CreateBenchWindow(x, y, s.width, s.height);
    // The background is drawn stretched, as a skin made for one size and shown
    // at another is; every other element is drawn at its own size but one.
    std::string bg = BackgroundPicture("wizard-bg.png", 600, 432);
    std::string side = SidePicture("wizard-side.png", 164, 314);
    std::string logo = SoftPicture("wizard-logo.png", 55, 55, 0xE0A030);
    std::string title = StripPicture("wizard-title.png", 300, 40, 1, 0x304060);
    std::string check = StripPicture("wizard-check.png", 170, 22, 8, 0x5070A0);
    std::string radio = StripPicture("wizard-radio.png", 170, 22, 8, 0x6080B0);
    std::string button = StripPicture("wizard-button.png", 80, 26, 4, 0x4060C0);
    std::string cancel = StripPicture("wizard-cancel.png", 96, 30, 4, 0x906040);

    HWND w = s.wnd;
    // Attaching comes first, because the picture and layer calls below work on the skin of this
    // window.
    AttachSkinor(w, 1, 0x00F0F0F0);
    SetBGImage(w, bg.c_str(), 0, 0, 500, 360, core::smStretch, 1, 1.0f, nullptr);
    Add(w, side, 0, 0, 0, 0, core::smNatural, core::ikImage, 1.0f);
    Add(w, logo, 425, 100, 0, 0, core::smNatural, core::ikImage, 0.8f);
    int32_t t = Add(w, title, 185, 16, 0, 0, core::smNatural, core::ikImage, 0.9f);
    Caption(w, t, "Welcome to the Skinor Setup Wizard", 8, 0, 284, 40, 0, 11, 1);
    static const char* kChecks[3] = {"Create a desktop shortcut", "Create a Quick Launch icon",
                                     "Associate .skn files"};
    static const char* kRadios[3] = {"Full installation", "Compact installation",
                                     "Custom installation"};
    for (int i = 0; i < 3; ++i) {
        int32_t c = Add(w, check, 190, 90 + 30 * i, 0, 0, core::smNatural, core::ikCheckBox, 1.0f);
        Caption(w, c, kChecks[i], 22, 0, 148, 22, 0, 8);
        if (i == 0) SetImgChecked(w, c, 1);
    }
    for (int i = 0; i < 3; ++i) {
        int32_t r = Add(w, radio, 190, 190 + 30 * i, 0, 0, core::smNatural, core::ikRadio, 1.0f);
        // The last radio's caption goes through GDI, so the scene exercises both ways of drawing
        // text.
        Caption(w, r, kRadios[i], 22, 0, 148, 22, 0, 8, 0, i == 2);
        if (i == 0) SetImgChecked(w, r, 1);
    }
    s.buttonA = Add(w, button, 230, 322, 0, 0, core::smNatural, core::ikButton, 1.0f);
    Caption(w, s.buttonA, "< Back", 0, 0, 80, 26, 1, 8);
    s.buttonB = Add(w, button, 320, 322, 0, 0, core::smNatural, core::ikButton, 1.0f);
    Caption(w, s.buttonB, "Next >", 0, 0, 80, 26, 1, 8);
    int32_t c = Add(w, cancel, 410, 322, 80, 26, core::smStretch, core::ikButton, 1.0f);
    Caption(w, c, "Cancel", 0, 0, 80, 26, 1, 8);
    s.lowest = 0;
    // A point inside the side picture that no other layer covers. The next two are button centres:
    // 230 + 80 / 2 = 270 and 322 + 26 / 2 = 335 for the first.
    s.lowestPoint = {60, 150};
    s.pointA = {270, 335};
    s.pointB = {360, 335};
    Finish(s);
    return s;
}

// Fills the window with 200 layers in cells of 128 by 40, ten to a row and twenty rows. With
// memory given it also samples the process between the steps; with null it only builds the scene.
Scene BuildLarge(int x, int y, LayerMemory* memory) {
    Scene s;
    s.name = "large";
    s.width = 1280;
    s.height = 800;
    s.wnd = CreateBenchWindow(x, y, s.width, s.height);
    std::string bg = BackgroundPicture("large-bg.png", 1024, 640);
    std::string image = SoftPicture("large-image.png", 36, 36, 0x40C080);
    std::string button = StripPicture("large-button.png", 110, 30, 4, 0x4060C0);
    std::string check = StripPicture("large-check.png", 120, 24, 8, 0x5070A0);
    std::string radio = StripPicture("large-radio.png", 120, 24, 8, 0x7050A0);
    // In the order of the switch on i % 4 below, so that files[i % 4] names the picture layer i
    // was made from.
    const std::string* files[4] = {&image, &button, &check, &radio};

    HWND w = s.wnd;
    AttachSkinor(w, 1, 0x00F0F0F0);
    const MemorySample attached = SampleMemory();
    SetBGImage(w, bg.c_str(), 0, 0, 1280, 800, core::smStretch, 1, 1.0f, nullptr);
    // The background alone, composed: the buffer's pixels are committed once
    // they are written.
    ApplyChanges(w);
    Settle(w);
    constexpr int kLayers = 200;
    // The baseline for the layers: the loaded, composed and hovered figures are all differences
    // from this sample, so each includes the stages before it.
    MemorySample m0 = SampleMemory();
    if (memory) {
        const render::Canvas& c = render::CanvasOf(s.UI());
        const RECT& part = c.Background.Covered;
        memory->heapBackground = double(m0.heapBytes - attached.heapBytes);
        memory->privateBackground = double(m0.privateBytes - attached.privateBytes);
        // Four bytes a pixel for the back buffer and for the part the background covers. The
        // buffer alone is 1280 * 800 * 4 = 4096000 bytes if it has the window's size.
        memory->backgroundPixels =
            4.0 * (double(c.BufWidth) * c.BufHeight +
                   double(part.right - part.left) * double(part.bottom - part.top));
        const platform::Picture& picture = *s.UI().Background.SourceImage;
        memory->backgroundPicture = 4.0 * double(picture.Width()) * picture.Height();
    }
    for (int i = 0; i < kLayers; ++i) {
        int cx = (i % 10) * 128, cy = (i / 10) * 40;
        char text[32];
        switch (i % 4) {
        case 0:
            Add(w, image, cx + 46, cy + 2, 0, 0, core::smNatural, core::ikImage, 0.9f);
            break;
        case 1:
            Add(w, button, cx + 9, cy + 5, 0, 0, core::smNatural, core::ikButton, 1.0f);
            std::snprintf(text, sizeof text, "Button %d", i);
            // The loop counter serves as the layer index, which holds only while each Add succeeds
            // and the window had no layers before. GDI text goes to i = 3, 13, 23 and so on,
            // alternately a radio and a button.
            Caption(w, i, text, 0, 0, 110, 30, 1, 8, 0, i % 10 == 3);
            break;
        default:
            Add(w, i % 4 == 2 ? check : radio, cx + 4, cy + 8, 0, 0, core::smNatural,
                i % 4 == 2 ? core::ikCheckBox : core::ikRadio, 1.0f);
            std::snprintf(text, sizeof text, "Option %d", i);
            Caption(w, i, text, 20, 0, 100, 24, 0, 8, 0, i % 10 == 3);
            break;
        }
    }
    s.lowest = 0;
    // Centres of layers 0, 1 and 5. Layer 1 starts at 128 + 9 and is 110 wide, so its centre is
    // 192, or 128 + 64.
    s.lowestPoint = {64, 20};
    s.buttonA = 1;
    s.pointA = {128 + 64, 20};
    s.buttonB = 5;
    s.pointB = {5 * 128 + 64, 20};
    if (memory) {
        // Taken before composing, so m1 shows the cost of loading the layers and m2 adds what
        // composing them allocates.
        MemorySample m1 = SampleMemory();
        ApplyChanges(w);
        MemorySample m2 = SampleMemory();
        LayerMemory& r = *memory;
        r.layers = kLayers;
        r.heapPerLayer = double(m1.heapBytes - m0.heapBytes) / kLayers;
        r.privatePerLayer = double(m1.privateBytes - m0.privateBytes) / kLayers;
        r.heapComposed = double(m2.heapBytes - m0.heapBytes) / kLayers;
        r.privateComposed = double(m2.privateBytes - m0.privateBytes) / kLayers;
        double frames = 0, sources = 0;
        for (const core::TGPImgRec& l : s.UI().Layers) {
            // One frame at the layer's shown size, while sources counts the whole decoded picture
            // with all its frames.
            frames += double(l.Width) * l.Height * 4;
            sources += double(platform::ImageWidth(*l.SourceImage)) *
                       platform::ImageHeight(*l.SourceImage) * 4;
        }
        r.frameBytes = frames / kLayers;
        r.sourceBytes = sources / kLayers;
        // Each decoded picture counted once, however many layers hold it.
        std::vector<const void*> distinct;
        // Pictures are told apart by the address of the object they hold, so layers that share one
        // add its bytes once.
        double shared = 0;
        for (const core::TGPImgRec& l : s.UI().Layers) {
            const void* b = l.SourceImage->get();
            if (std::find(distinct.begin(), distinct.end(), b) != distinct.end()) continue;
            distinct.push_back(b);
            shared += double(platform::ImageWidth(*l.SourceImage)) *
                      platform::ImageHeight(*l.SourceImage) * 4;
        }
        r.sharedBytes = shared / kLayers;
        // Every layer hovered once (the pointer over it, then off it), so that
        // each has shown a second frame.
        Settle(w);
        for (const core::TGPImgRec& l : s.UI().Layers) {
            PointerMessage(w, WM_MOUSEMOVE, POINT{l.Left + l.Width / 2, l.Top + l.Height / 2});
            Settle(w);
        }
        // Below the last layer, which ends at 760 + 8 + 24 = 792, so the pointer leaves it too.
        PointerMessage(w, WM_MOUSEMOVE, POINT{1270, 795});
        Settle(w);
        MemorySample m5 = SampleMemory();
        r.heapHovered = double(m5.heapBytes - m0.heapBytes) / kLayers;
        r.privateHovered = double(m5.privateBytes - m0.privateBytes) / kLayers;
        // The same pictures loaded alone, as AddImgToLayers loads each.
        std::vector<platform::Bitmap> alone;
        // Reserved before the sample, so that the vector's own storage is not counted as picture
        // memory. The bitmaps stay alive in it until m4 is taken.
        alone.reserve(kLayers);
        MemorySample m3 = SampleMemory();
        for (int i = 0; i < kLayers; ++i) {
            // Widens byte by byte, which is right only for ASCII paths.
            std::wstring path(files[i % 4]->begin(), files[i % 4]->end());
            alone.push_back(platform::CreateBitmapFromFile(path.c_str()));
        }
        MemorySample m4 = SampleMemory();
        r.heapPerSource = double(m4.heapBytes - m3.heapBytes) / kLayers;
        r.privatePerSource = double(m4.privateBytes - m3.privateBytes) / kLayers;
    }
    Finish(s);
    return s;
}

// Lays out cells of 32 pixels, 40 to a row, so 1000 layers fill the window and further ones fall
// below it. Even indices are images and odd ones buttons. count must be at least 4, because
// buttonB is layer 3.
Scene BuildGrid(int x, int y, int count) {
    Scene s;
    s.name = "grid";
    s.width = 1280;
    s.height = 800;
    s.wnd = CreateBenchWindow(x, y, s.width, s.height);
    std::string bg = BackgroundPicture("grid-bg.png", 1280, 800);
    std::string image = SoftPicture("grid-image.png", 28, 28, 0xC06040);
    std::string button = StripPicture("grid-button.png", 28, 28, 4, 0x4060C0);
    HWND w = s.wnd;
    AttachSkinor(w, 1, 0x00F0F0F0);
    SetBGImage(w, bg.c_str(), 0, 0, 0, 0, core::smNatural, 1, 1.0f, nullptr);
    for (int i = 0; i < count; ++i) {
        int cx = (i % 40) * 32 + 2, cy = (i / 40) * 32 + 2;
        if (i % 2 == 0)
            Add(w, image, cx, cy, 0, 0, core::smNatural, core::ikImage, 1.0f);
        else
            Add(w, button, cx, cy, 0, 0, core::smNatural, core::ikButton, 1.0f);
    }
    s.lowest = 0;
    s.lowestPoint = {16, 16};
    s.buttonA = 1;
    // Layer 1 starts at 34 and is 28 wide, so its centre is 48.
    s.pointA = {32 + 16, 16};
    s.buttonB = 3;
    s.pointB = {3 * 32 + 16, 16};
    Finish(s);
    return s;
}

// Adds invisible buttons, so visibleElements stays correct without a recount. The picture is made
// on the first call and reused by later ones.
void AddHiddenLayers(Scene& s, int count) {
    static std::string file;
    if (file.empty()) file = StripPicture("hidden-button.png", 80, 26, 4, 0x208040);
    for (int k = 0; k < count; ++k) {
        int n = int(s.UI().Layers.size());
        // The layer count seeds the position, so a second call continues the spread. In the wizard
        // scene n = 12 gives 444 % 420 = 24 and 636 % 334 = 302. The scene must be larger than 80
        // by 26, or the remainder has no valid divisor.
        Add(s.wnd, file, (n * 37) % (s.width - 80), (n * 53) % (s.height - 26), 0, 0,
            core::smNatural, core::ikButton, 1.0f, false);
    }
    ApplyChanges(s.wnd);
    Settle(s.wnd);
}

}  // namespace bench
