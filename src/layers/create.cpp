// SetBGImage, AddImgToLayers and SetImgBounds: pictures, the size rule and
// the alpha attributes every element carries.
#include <string>

#include "core/edit.h"
#include "core/registry.h"
#include "core/script_string.h"
#include "layers/layers.h"
#include "platform/diagnostics.h"
#include "render/compose.h"
#include "render/frame.h"
#include "render/geometry.h"

namespace layers {
namespace {

// A picture file that cannot be read as a picture (missing, a folder, not a
// picture, a format GDI+ does not decode) gives an empty bitmap and a
// diagnostic naming the file as the script passed it, GDI+'s status and what
// becomes of the call.
// Elements that load one unchanged file share its decoded picture.
platform::Picture LoadPictureFile(const std::wstring& path, const char* fileName,
                                  const char* consequence) {
    int status = 0;
    platform::Picture b = platform::LoadPicture(path.c_str(), &status);
    if (!b || b.Width() == 0 || b.Height() == 0) {
        if (status == 0) status = 1;  // opened, but no pixels came of it
        // GDI+'s status seldom says why (Wine answers GenericError to all).
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        const char* why = attributes == INVALID_FILE_ATTRIBUTES     ? "no such file"
                          : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? "a folder"
                                                                    : "not a picture GDI+ decodes";
        platform::Diagnose("picture \"%s\" did not load: %s (GDI+ status %d, %s); %s",
                           core::ShownString(fileName), why, status, platform::StatusName(status),
                           consequence);
        return platform::Picture();
    }
    return b;
}

// Strips whose height is not a whole number of frames show frames cut at
// fractional rows, each state a little off from the picture author's.
void CheckStrip(const core::TGPImgRec& l, const char* fileName) {
    const int frames = core::FrameCount(l.Kind);
    if (frames == 1 || l.SizeMode == core::smCrop || !l.SourceImage) return;
    const unsigned h = l.SourceImage->Height();
    if (h == 0 || h % unsigned(frames) == 0) return;
    char frame[24];
    platform::Diagnose("picture \"%s\" is %u pixels high, not a whole number of %d frames "
                       "(each frame %s pixels high)",
                       core::ShownString(fileName), h, frames,
                       platform::TwoDecimals(double(h) / frames, frame));
}

void ApplySizeRule(core::TGPImgRec& e, int32_t width, int32_t height) {
    unsigned w = e.SourceImage ? e.SourceImage->Width() : 0;
    unsigned h = e.SourceImage ? e.SourceImage->Height() : 0;
    render::Size s = render::SizeRule(e.SizeMode, e.Kind, width, height, w, h);
    e.Width = s.Width;
    e.Height = s.Height;
}

}  // namespace

// Elements of one alpha factor share their attributes.
platform::ImageAttributes MakeAlphaAttributes(float alpha) {
    const float m[25] = {1, 0, 0, 0, 0,  //
                         0, 1, 0, 0, 0,  //
                         0, 0, 1, 0, 0,  //
                         0, 0, 0, alpha, 0,
                         0, 0, 0, 0, 1};
    return platform::SharedAttributes(m);
}

bool SetBGImage(HWND wnd, const char* fileName, int32_t left, int32_t top, int32_t width,
                int32_t height, uint8_t sizeMode, bool visible, float alpha, HCURSOR cursor) {
    core::TSkinor* ui = core::RequireUI(wnd);
    if (!ui) return false;
    // Decoded first, so that nothing below can fail halfway; malformed UTF-8
    // refuses the call with nothing changed.
    std::optional<std::wstring> decoded = core::RequireString(fileName, "FileName");
    if (!decoded) return false;
    const std::wstring& path = *decoded;
    bool fromFile = !path.empty();
    // Loaded before anything changes: a picture that does not load refuses the
    // call and leaves the background as it was.
    platform::Picture picture;
    if (fromFile) {
        picture = LoadPictureFile(path, fileName, "the call fails, the background is unchanged");
        if (!picture) return false;
    }
    // The new attributes are made before the old picture goes, so that a
    // failure leaves the background as it was.
    platform::ImageAttributes attributes = MakeAlphaAttributes(alpha);
    {
        core::Edit bg(*ui, core::kBackgroundIndex, core::kEverything);
        bg->Left = left;
        bg->Top = top;
        bg->Width = width;
        bg->Height = height;
        bg->SizeMode = sizeMode;
        bg->Visible = visible;
        bg->Enabled = true;
        bg->Cursor = cursor;
        bg->SrcLeft = 0;
        bg->SrcTop = 0;
        bg->SourceImage.reset();
        bg->Attributes = std::move(attributes);
        bg->Alpha = alpha;
        if (fromFile) {
            bg->SourceImage = std::move(picture);
            ApplySizeRule(*bg, width, height);
        }
    }
    render::RenderLayer(*ui, core::kBackgroundIndex);
    render::RebuildBackBuffer(*ui);
    return true;
}

int32_t AddImgToLayers(HWND wnd, const char* fileName, int32_t left, int32_t top, int32_t width,
                       int32_t height, int32_t srcLeft, int32_t srcTop, int32_t hitMargin,
                       uint8_t sizeMode, uint8_t kind, bool visible, bool enabled, float alpha,
                       HCURSOR cursor) {
    core::TSkinor* ui = core::RequireUI(wnd);
    if (!ui) return -1;
    std::optional<std::wstring> decoded = core::RequireString(fileName, "FileName");
    if (!decoded) return -1;
    const std::wstring& path = *decoded;
    bool fromFile = !path.empty();
    const int32_t index = core::AppendLayer(*ui);
    // A failure after the append removes the entry again: the caller gets -1
    // and the next layer takes the same index.
    struct Rollback {
        core::TSkinor* ui;
        size_t size;
        bool armed = true;
        ~Rollback() {
            if (armed && ui->Layers.size() == size) core::DropLastLayer(*ui);
        }
    } rollback{ui, ui->Layers.size()};
    {
        core::Edit l(*ui, index, core::kEverything);
        l->Left = left;
        l->Top = top;
        l->Width = width;
        l->Height = height;
        l->SrcLeft = srcLeft;
        l->SrcTop = srcTop;
        l->Visible = visible;
        l->SizeMode = sizeMode;
        l->Kind = kind;
        l->Enabled = enabled;
        l->HitMargin = hitMargin;
        l->Cursor = cursor;
        l->State = enabled ? core::isNormal : core::isDisabled;
        l->Attributes = MakeAlphaAttributes(alpha);
        l->Alpha = alpha;
        if (fromFile) {
            // The layer is made all the same: -1 would name the background,
            // which a script that does not check the result would then change.
            l->SourceImage =
                LoadPictureFile(path, fileName, "the layer is made without a picture");
            ApplySizeRule(*l, width, height);
            CheckStrip(*l, fileName);
        } else {
            l->SourceImage = platform::Picture::Blank(width, height);
        }
    }
    render::RenderLayer(*ui, index);
    render::RebuildBackBuffer(*ui);
    rollback.armed = false;
    return index;
}

bool SetImgBounds(HWND wnd, int32_t index, int32_t left, int32_t top, int32_t width,
                  int32_t height, int32_t srcLeft, int32_t srcTop, int32_t hitMargin,
                  uint8_t sizeMode, uint8_t kind) {
    core::TSkinor* ui = core::RequireUI(wnd);
    if (!ui) return false;
    if (!core::RequireLayer(*ui, index)) return false;
    {
        core::Edit l(*ui, index, core::kPlace | core::kBounds | core::kState);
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
    }
    render::RenderLayer(*ui, index);
    render::RebuildBackBuffer(*ui);
    return true;
}

}  // namespace layers
