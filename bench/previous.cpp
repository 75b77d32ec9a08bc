// The previous design, kept as a reference in the same run: a GDI+ back
// buffer filled with GdipFillRectangleI and composed from GDI+ cached bitmaps,
// painted with GdipDrawImageRectI. GDI+ is called directly here, as the
// library no longer does for composition.
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>

#include "bench.h"

namespace gdi = Gdiplus::DllExports;

namespace bench {

// Owns the GDI+ objects and releases them in the destructor of PreviousComposer. ui is only
// borrowed and must outlive the composer.
struct PreviousComposer::Impl {
    core::TSkinor* ui = nullptr;
    Gdiplus::GpBitmap* buffer = nullptr;
    Gdiplus::GpGraphics* g = nullptr;
    Gdiplus::GpSolidFill* fill = nullptr;
    // One cached bitmap per element (background first), made on first use.
    std::vector<Gdiplus::GpCachedBitmap*> cached;
};

PreviousComposer::PreviousComposer(core::TSkinor& ui) : impl_(new Impl) {
    impl_->ui = &ui;
    // With a stride of 0 and no pixel pointer, GDI+ allocates the memory itself. The size is fixed
    // here, whereas Fill and Paint read the canvas size anew on each call.
    gdi::GdipCreateBitmapFromScan0(render::CanvasOf(ui).BufWidth, render::CanvasOf(ui).BufHeight, 0, PixelFormat32bppARGB, nullptr,
                                   &impl_->buffer);
    gdi::GdipGetImageGraphicsContext(reinterpret_cast<Gdiplus::GpImage*>(impl_->buffer),
                                     &impl_->g);
    gdi::GdipCreateSolidFill(core::ColorRefToArgb(ui.BackColor, 255), &impl_->fill);
    // One slot per layer plus slot 0 for the background. Draw indexes without a bounds check, so
    // the number of layers must not grow during the composer's life.
    impl_->cached.assign(ui.Layers.size() + 1, nullptr);
}

PreviousComposer::~PreviousComposer() {
    DropCaches();
    gdi::GdipDeleteBrush(impl_->fill);
    // The graphics object draws into the buffer, so it goes before the image.
    gdi::GdipDeleteGraphics(impl_->g);
    gdi::GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(impl_->buffer));
    delete impl_;
}

void PreviousComposer::DropCaches() {
    for (Gdiplus::GpCachedBitmap*& c : impl_->cached) {
        if (c) gdi::GdipDeleteCachedBitmap(c);
        // Clearing the slot makes the next Draw build the bitmap again. This is needed after a
        // frame changes, because a cached bitmap keeps the pixels it was made from.
        c = nullptr;
    }
}

void PreviousComposer::Fill() {
    gdi::GdipFillRectangleI(impl_->g, impl_->fill, 0, 0, render::CanvasOf(*impl_->ui).BufWidth,
                            render::CanvasOf(*impl_->ui).BufHeight);
}

void PreviousComposer::Draw(int32_t index) {
    const core::TGPImgRec* e = core::Element(*impl_->ui, index);
    const render::ElementFrames* fr = render::FramesOf(*impl_->ui, index);
    if (!e || !fr || !e->Visible || !fr->FrameBitmap) return;
    // Index -1 is the background and maps to slot 0, layer 3 to slot 4. The reference lets the
    // creation below fill the slot directly.
    Gdiplus::GpCachedBitmap*& c = impl_->cached[size_t(index + 1)];
    if (!c) gdi::GdipCreateCachedBitmap(fr->FrameBitmap.get(), impl_->g, &c);
    gdi::GdipDrawCachedBitmap(impl_->g, c, e->Left, e->Top);
}

void PreviousComposer::Compose() {
    Fill();
    // Starts at the background and goes up, so later layers are drawn over earlier ones.
    for (int32_t i = -1; i < int32_t(impl_->ui->Layers.size()); ++i) Draw(i);
}

void PreviousComposer::Paint(HDC dc) const {
    Gdiplus::GpGraphics* g = nullptr;
    // The graphics object lives for this call only. It is deleted before GdiFlush, which completes
    // the batched GDI work before Paint returns.
    gdi::GdipCreateFromHDC(dc, &g);
    gdi::GdipDrawImageRectI(g, reinterpret_cast<Gdiplus::GpImage*>(impl_->buffer), 0, 0,
                            render::CanvasOf(*impl_->ui).BufWidth, render::CanvasOf(*impl_->ui).BufHeight);
    gdi::GdipDeleteGraphics(g);
    ::GdiFlush();
}

// Gives the largest difference in any one channel, alpha included: 0 for equal pixels, up to 255.
// A difference in size gives 256, which no pair of channels can reach.
int PreviousComposer::MaxDifferenceFrom(core::TSkinor& ui) const {
    int w = 0, h = 0, pw = 0, ph = 0;
    std::vector<uint32_t> ours = ReadPixels(render::CanvasOf(ui).BackBuffer.get(), &w, &h);
    std::vector<uint32_t> theirs = ReadPixels(impl_->buffer, &pw, &ph);
    if (w != pw || h != ph) return 256;
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((ours[i] >> shift) & 0xFF) -
                                             int((theirs[i] >> shift) & 0xFF)));
    return worst;
}

}  // namespace bench
