// RenderLayer: picture piece, alpha attributes and caption of one element.
#include "render/frame.h"

#include <string>

#include "render/geometry.h"
#include "render/text_draw.h"

namespace render {

void RenderLayer(core::TSkinor& ui, int32_t index) {
    core::TGPImgRec* e = core::Element(ui, index);
    if (!e || !e->SourceImage) return;
    e->FrameCache.reset();
    e->FrameBitmap.reset();
    e->FrameBitmap = platform::CreateBlankBitmap(e->Width, e->Height);
    {
        platform::Graphics g = platform::GraphicsOnBitmap(e->FrameBitmap);
        platform::SetInterpolationMode(g, platform::kInterpolationHighQualityBicubic);
        const platform::Bitmap& picture = *e->SourceImage;
        int f = FrameIndex(e->State, e->Checked);
        SourceRect s = FrameSource(e->SizeMode, e->Kind, e->SrcLeft, e->SrcTop, e->Width, e->Height,
                                   f, platform::ImageWidth(picture), platform::ImageHeight(picture));
        platform::DrawImageRectRect(
            g, picture, {0.0f, 0.0f, float(e->Width), float(e->Height)},
            {float(s.X), float(s.Y), float(s.Width), float(s.Height)}, e->Attributes);
        if (!e->Text.empty()) DrawCaption(g, *e, f);
    }
    RECT r = core::ElementRect(*e);
    platform::Invalidate(ui.Wnd, &r);
}

}  // namespace render
