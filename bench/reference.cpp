// What ours is measured against: the naive design (every element redrawn
// from its source on every composition), the floor (a plain C++ loop over
// ready frames) and a DIB section for painting with BitBlt.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bench.h"
#include "render/geometry.h"

namespace bench {
namespace {

// d and s straight ARGB, d opaque: s blended over d, channels rounded.
inline uint32_t BlendStraight(uint32_t d, uint32_t s) {
    uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t na = 255 - a;
    // Red and blue are weighted together in one word, 16 bits apart. Each field reaches at most
    // 255 * 255 + 128 = 65153, so it cannot carry into its neighbour.
    uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * na + 0x800080;
    uint32_t g = ((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * na + 0x80;
    // Divides each field by 255 using shifts, rounded to nearest. White at alpha 128 over black
    // gives 32640 + 128 = 32768; adding its high byte, 128, makes 32896, and the last shift leaves
    // 128.
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = (g + (g >> 8)) >> 8;
    return 0xFF000000u | rb | g << 8;
}

}  // namespace

// s premultiplied ARGB, d opaque.
uint32_t BlendPremultiplied(uint32_t d, uint32_t s) {
    uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t na = 255 - a;
    uint32_t rb = (d & 0xFF00FF) * na + 0x800080;
    uint32_t g = ((d >> 8) & 0xFF) * na + 0x80;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = (g + (g >> 8)) >> 8;
    // The sums fit a byte as long as no channel of s exceeds its alpha: at alpha 128, s adds at
    // most 128 and d at most 127. A larger channel would carry into the next one.
    return 0xFF000000u | ((s & 0xFF00FF) + rb) | ((s & 0xFF00) + (g << 8));
}

namespace {

uint32_t Premultiply(uint32_t p) {
    uint32_t a = p >> 24;
    // Adding 127 rounds to nearest: 200 at alpha 128 is 25727 / 255 = 100. A channel of 255
    // becomes exactly a, so none exceeds the alpha, as BlendPremultiplied needs.
    auto c = [&](int shift) { return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift; };
    return a << 24 | c(16) | c(8) | c(0);
}

}  // namespace

// ui is borrowed and must outlive the composer. Members are destroyed in reverse order, so g goes
// before the buffer it draws on.
struct NaiveComposer::Impl {
    core::TSkinor* ui;
    platform::Bitmap buffer;
    platform::Graphics g;
    platform::SolidBrush fill;
};

NaiveComposer::NaiveComposer(core::TSkinor& ui) : impl_(new Impl{&ui, {}, {}, {}}) {
    impl_->buffer = platform::CreateBlankBitmap(render::CanvasOf(ui).BufWidth, render::CanvasOf(ui).BufHeight);
    impl_->g = platform::GraphicsOnBitmap(impl_->buffer);
    platform::SetInterpolationMode(impl_->g, platform::kInterpolationHighQualityBicubic);
    impl_->fill = platform::CreateBrush(core::ColorRefToArgb(ui.BackColor, 255));
}

NaiveComposer::~NaiveComposer() { delete impl_; }

void NaiveComposer::Compose() {
    core::TSkinor& ui = *impl_->ui;
    platform::FillRectangle(impl_->g, impl_->fill, 0, 0, render::CanvasOf(ui).BufWidth, render::CanvasOf(ui).BufHeight);
    auto draw = [&](const core::TGPImgRec& e) {
        if (!e.Visible || !e.SourceImage) return;
        const platform::Bitmap& picture = *e.SourceImage;
        int f = render::FrameIndex(e.State, e.Checked);
        render::SourceRect s =
            render::FrameSource(e.SizeMode, e.Kind, e.SrcLeft, e.SrcTop, e.Width, e.Height, f,
                                platform::ImageWidth(picture), platform::ImageHeight(picture));
        // Scales the source rectangle to the element's bounds and applies its attributes; nothing
        // is kept for the next composition.
        platform::DrawImageRectRect(
            impl_->g, picture, {float(e.Left), float(e.Top), float(e.Width), float(e.Height)},
            {float(s.X), float(s.Y), float(s.Width), float(s.Height)}, e.Attributes);
    };
    draw(ui.Background);
    for (const core::TGPImgRec& l : ui.Layers) draw(l);
}

// Copies the frames of the visible elements in stacking order. Later changes to the skin do not
// reach these copies.
FloorComposer::FloorComposer(core::TSkinor& ui, Mode mode)
    : mode_(mode),
      width_(render::CanvasOf(ui).BufWidth),
      height_(render::CanvasOf(ui).BufHeight),
      fill_(core::ColorRefToArgb(ui.BackColor, 255)),
      buffer_(size_t(render::CanvasOf(ui).BufWidth) * size_t(render::CanvasOf(ui).BufHeight)) {
    auto take = [&](const core::TGPImgRec& e) {
        const render::ElementFrames* fr = render::FramesOf(ui, e);
        if (!e.Visible || !fr || !fr->FrameBitmap) return;
        Frame f{e.Left, e.Top, 0, 0, {}};
        f.pixels = ReadPixels(fr->FrameBitmap.get(), &f.width, &f.height);
        if (mode_ != kStraight)
            for (uint32_t& p : f.pixels) p = Premultiply(p);
        frames_.push_back(std::move(f));
    };
    take(ui.Background);
    for (const core::TGPImgRec& l : ui.Layers) take(l);
}

void FloorComposer::Compose() {
    std::fill(buffer_.begin(), buffer_.end(), fill_);
    for (const Frame& f : frames_) {
        // Clips the frame to the buffer. With left -10 and width 50, x0 is 0 and x1 is 40, and
        // each source row starts at its column 10.
        int x0 = std::max(0, f.left), x1 = std::min(width_, f.left + f.width);
        int y0 = std::max(0, f.top), y1 = std::min(height_, f.top + f.height);
        for (int y = y0; y < y1; ++y) {
            uint32_t* d = &buffer_[size_t(y) * size_t(width_) + size_t(x0)];
            const uint32_t* s =
                &f.pixels[size_t(y - f.top) * size_t(f.width) + size_t(x0 - f.left)];
            int n = x1 - x0;
            if (mode_ == kSse2)
                BlendRowSse2(d, s, n);
            else if (mode_ == kPremultiplied)
                for (int i = 0; i < n; ++i) d[i] = BlendPremultiplied(d[i], s[i]);
            else
                for (int i = 0; i < n; ++i) d[i] = BlendStraight(d[i], s[i]);
        }
    }
}

// Returns the largest difference in any channel, alpha included, between the skin's back buffer
// and the last Compose: 0 when identical, 3 for 0xFF102030 against 0xFF102233. Different sizes
// give 256, which no pair of bytes can reach.
int FloorComposer::MaxDifferenceFrom(core::TSkinor& ui) const {
    int w = 0, h = 0;
    std::vector<uint32_t> ours = ReadPixels(render::CanvasOf(ui).BackBuffer.get(), &w, &h);
    if (w != width_ || h != height_) return 256;
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((ours[i] >> shift) & 0xFF) -
                                             int((buffer_[i] >> shift) & 0xFF)));
    return worst;
}

DibCopy::DibCopy(core::TSkinor& ui) {
    int width = 0, height = 0;
    std::vector<uint32_t> px = ReadPixels(render::CanvasOf(ui).BackBuffer.get(), &width, &height);
    dib_ = platform::CreateDibSection(width, height);
    if (dib_ && !px.empty()) std::memcpy(dib_.Bits(), px.data(), px.size() * 4);
}

// GDI may batch calls, so the flush makes the copy finish before this returns and a timing
// includes it.
void DibCopy::BitBltTo(HDC dc) const {
    dib_.PaintTo(dc);
    ::GdiFlush();
}

}  // namespace bench
