// Back-buffer composition from ready frames through cached bitmaps.
#include "render/compose.h"

namespace render {
namespace {

void DrawElement(core::TSkinor& ui, core::TGPImgRec& e) {
    if (!e.Visible || !e.FrameBitmap) return;
    if (!e.FrameCache) e.FrameCache = platform::CreateCachedBitmap(e.FrameBitmap, ui.BackGraphics);
    platform::DrawCachedBitmap(ui.BackGraphics, e.FrameCache, e.Left, e.Top);
}

}  // namespace

void RebuildBackBuffer(core::TSkinor& ui) {
    ui.BackGraphics.reset();
    ui.Background.FrameCache.reset();
    ui.BackBuffer.reset();
    for (size_t i = ui.Layers.size(); i-- > 0;) ui.Layers[i].FrameCache.reset();
    RECT r{};
    ::GetWindowRect(ui.Wnd, &r);
    ui.BufWidth = r.right - r.left;
    ui.BufHeight = r.bottom - r.top;
    ui.BackBuffer = platform::CreateBlankBitmap(ui.BufWidth, ui.BufHeight);
    ui.BackGraphics = platform::GraphicsOnBitmap(ui.BackBuffer);
}

bool Compose(core::TSkinor& ui) {
    if (!ui.BackBuffer) return false;
    {
        platform::SolidBrush fill = platform::CreateBrush(core::ColorRefToArgb(ui.BackColor, 255));
        platform::FillRectangle(ui.BackGraphics, fill, 0, 0, ui.BufWidth, ui.BufHeight);
    }
    DrawElement(ui, ui.Background);
    for (core::TGPImgRec& layer : ui.Layers) DrawElement(ui, layer);
    return true;
}

void PaintBackBuffer(const core::TSkinor& ui, HDC dc) {
    platform::Graphics g = platform::GraphicsOnDC(dc);
    platform::DrawImageRect(g, ui.BackBuffer, 0, 0, ui.BufWidth, ui.BufHeight);
}

}  // namespace render
