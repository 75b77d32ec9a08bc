// SetBGImage, AddImgToLayers and SetImgBounds: pictures, the size rule and
// the alpha attributes every element carries.
#include <string>

#include "core/registry.h"
#include "layers/layers.h"
#include "render/compose.h"
#include "render/frame.h"
#include "render/geometry.h"

namespace layers {
namespace {

platform::Picture LoadPicture(const std::wstring& path, int32_t width, int32_t height,
                              bool fromFile) {
    if (!fromFile) return platform::Picture::Own(platform::CreateBlankBitmap(width, height));
    return platform::LoadPicture(path.c_str());
}

void ApplySizeRule(core::TGPImgRec& e, int32_t width, int32_t height) {
    unsigned w = e.SourceImage ? e.SourceImage->Width() : 0;
    unsigned h = e.SourceImage ? e.SourceImage->Height() : 0;
    render::Size s = render::SizeRule(e.SizeMode, e.Kind, width, height, w, h);
    e.Width = s.Width;
    e.Height = s.Height;
}

}  // namespace

platform::ImageAttributes MakeAlphaAttributes(float alpha) {
    platform::ImageAttributes a = platform::CreateImageAttributes();
    float m[25] = {1, 0, 0, 0, 0,  //
                   0, 1, 0, 0, 0,  //
                   0, 0, 1, 0, 0,  //
                   0, 0, 0, alpha, 0,
                   0, 0, 0, 0, 1};
    platform::SetColorMatrix(a, m);
    return a;
}

bool SetBGImage(HWND wnd, const char* fileName, int32_t left, int32_t top, int32_t width,
                int32_t height, uint8_t sizeMode, bool visible, float alpha, HCURSOR cursor) {
    core::TSkinor* ui = core::FindUI(wnd);
    if (!ui) return false;
    // Converted first, so that nothing below can fail halfway.
    bool fromFile = fileName && *fileName;
    std::wstring path = platform::AnsiToWide(fileName);
    core::TGPImgRec& bg = ui->Background;
    // The area the old picture covered repaints too, or it would keep showing
    // where the new one does not reach.
    RECT old = core::ElementRect(bg);
    if (bg.FrameBitmap) platform::Invalidate(wnd, &old);
    bg.Left = left;
    bg.Top = top;
    bg.Width = width;
    bg.Height = height;
    bg.SizeMode = sizeMode;
    bg.Visible = visible;
    bg.Enabled = true;
    bg.Cursor = cursor;
    bg.SrcLeft = 0;
    bg.SrcTop = 0;
    bg.SourceImage.reset();
    bg.FrameCache.reset();
    bg.FrameBitmap.reset();
    bg.Attributes.reset();
    core::DropKeptFrames(bg);
    bg.Attributes = MakeAlphaAttributes(alpha);
    bg.Alpha = alpha;
    if (!fromFile) {
        render::RebuildBackBuffer(*ui);
        platform::Invalidate(wnd, nullptr);
        return true;
    }
    bg.SourceImage = platform::LoadPicture(path.c_str());
    ApplySizeRule(bg, width, height);
    render::RenderLayer(*ui, core::kBackgroundIndex);
    render::RebuildBackBuffer(*ui);
    return true;
}

int32_t AddImgToLayers(HWND wnd, const char* fileName, int32_t left, int32_t top, int32_t width,
                       int32_t height, int32_t srcLeft, int32_t srcTop, int32_t hitMargin,
                       uint8_t sizeMode, uint8_t kind, bool visible, bool enabled, float alpha,
                       HCURSOR cursor) {
    core::TSkinor* ui = core::FindUI(wnd);
    if (!ui) return -1;
    bool fromFile = fileName && *fileName;
    std::wstring path = platform::AnsiToWide(fileName);
    ui->Layers.emplace_back();
    const int32_t index = int32_t(ui->Layers.size() - 1);
    // A failure after the append removes the entry again: the caller gets -1
    // and the next layer takes the same index.
    struct Rollback {
        core::TSkinor* ui;
        size_t size;
        bool armed = true;
        ~Rollback() {
            if (armed && ui->Layers.size() == size) ui->Layers.pop_back();
        }
    } rollback{ui, ui->Layers.size()};

    core::TGPImgRec& l = ui->Layers.back();
    l.Left = left;
    l.Top = top;
    l.Width = width;
    l.Height = height;
    l.SrcLeft = srcLeft;
    l.SrcTop = srcTop;
    l.Visible = visible;
    l.SizeMode = sizeMode;
    l.Kind = kind;
    l.Enabled = enabled;
    l.HitMargin = hitMargin;
    l.Cursor = cursor;
    l.State = enabled ? core::isNormal : core::isDisabled;
    l.Attributes = MakeAlphaAttributes(alpha);
    l.Alpha = alpha;
    l.SourceImage = LoadPicture(path, width, height, fromFile);
    if (fromFile) ApplySizeRule(l, width, height);
    core::MarkGeometryChanged(*ui);
    render::RenderLayer(*ui, index);
    render::RebuildBackBuffer(*ui);
    rollback.armed = false;
    return index;
}

bool SetImgBounds(HWND wnd, int32_t index, int32_t left, int32_t top, int32_t width,
                  int32_t height, int32_t srcLeft, int32_t srcTop, int32_t hitMargin,
                  uint8_t sizeMode, uint8_t kind) {
    core::TSkinor* ui = core::FindUI(wnd);
    if (!ui) return false;
    core::TGPImgRec* l = core::Layer(*ui, index);
    if (!l) return false;
    // The rectangle the layer leaves repaints as well as its new one.
    RECT old = core::ElementRect(*l);
    platform::Invalidate(wnd, &old);
    l->Left = left;
    l->Top = top;
    l->Width = width;
    l->Height = height;
    l->SizeMode = sizeMode;
    l->Kind = kind;
    l->HitMargin = hitMargin;
    l->SrcLeft = srcLeft;
    l->SrcTop = srcTop;
    l->State = core::isNormal;
    ApplySizeRule(*l, width, height);
    core::MarkGeometryChanged(*ui);
    render::RenderLayer(*ui, index);
    render::RebuildBackBuffer(*ui);
    RECT r = core::ElementRect(*l);
    platform::Invalidate(wnd, &r);
    return true;
}

}  // namespace layers
