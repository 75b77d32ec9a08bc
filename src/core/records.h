// The script's model of a skinned window: one TGPImgRec per drawable element
// and one TSkinor per attached window, the index convention and colours.
// Outside this room an element is read-only: it changes through an Edit
// (core/edit.h), which records what changed. Rendering, composition, hit
// testing and the pointer keep their own state in their own rooms.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/kinds.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"

namespace core {

using TColor = int32_t;
using ClickProc = void(__stdcall*)(HWND wnd, int32_t index);
using ShowProc = void(__stdcall*)(HWND wnd);

// One caption colour entry as the script passes it (TColor, alpha, 3 fill bytes): 8 bytes.
#pragma pack(push, 1)
struct TCaptionColor {
    int32_t Color;
    uint8_t Alpha;
    uint8_t Fill[3];
};
#pragma pack(pop)
static_assert(sizeof(TCaptionColor) == 8);

struct TGPImgRec {
    // The geometry and state first: a hit test over thousands of layers reads
    // these alone.
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t SrcLeft = 0;
    int32_t SrcTop = 0;
    int32_t HitMargin = 0;
    uint8_t SizeMode = smNatural;
    uint8_t Kind = ikImage;
    bool Visible = false;
    bool Enabled = false;
    uint8_t State = isNormal;
    bool Checked = false;
    // Stamps the edit door gives the element, unique within its window: a
    // new LookStamp whenever what its frames are drawn from changed (picture,
    // size, mode, crop, kind, alpha, caption), a new PieceStamp whenever that
    // change was not the caption's alone, a new HitStamp whenever what its
    // hit rectangle is made of changed. Readers compare them with the stamp
    // they last worked from; no writer raises them by hand.
    uint32_t LookStamp = 0;
    uint32_t PieceStamp = 0;
    uint32_t HitStamp = 0;
    // nullopt is "no picture"; a present but empty owner is a picture that
    // failed to load, which renders as a transparent frame of its size.
    // Elements that load one unchanged file share its decoded picture.
    std::optional<platform::Picture> SourceImage;
    HCURSOR Cursor = nullptr;
    platform::ImageAttributes Attributes;
    // The alpha factor the attributes were made with.
    float Alpha = 1.0f;
    // The caption as UTF-16, decoded once from the script's ANSI or UTF-8
    // bytes when it is set.
    std::wstring Text;
    platform::Font Font;
    bool GdiText = false;
    platform::GdiFont GdiFont;
    std::array<platform::SolidBrush, 8> TextBrushes;
    platform::RectF TextRect;
    platform::StringFormat TextFormat;
    // The fitting bits of the caption's Style (kStyleEllipsis, kStyleShrink):
    // Font and GdiFont are then at the size the caption fits at, and
    // FittedText is the caption as a GDI+ caption draws it when a line of it
    // was cut to end in an ellipsis (empty: Text as it is).
    uint8_t TextFit = 0;
    // The tooltip shown while the pointer rests on the element (empty: none).
    std::wstring Hint;
    std::wstring FittedText;
    ClickProc OnClick = nullptr;
};

// A window's layers, read-only to everything but the edit door.
class ElementList {
public:
    using const_iterator = std::vector<TGPImgRec>::const_iterator;
    size_t size() const noexcept { return items_.size(); }
    bool empty() const noexcept { return items_.empty(); }
    const TGPImgRec& operator[](size_t i) const noexcept { return items_[i]; }
    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }

private:
    friend class Edit;
    friend struct Mutable;
    std::vector<TGPImgRec> items_;
};

// What the edits of a window have changed since composition last looked: the
// rectangles that elements left or came to or changed in, and the stamps.
// Bounded: past its slots, the rectangles merge into their bounding box.
struct ChangeLog {
    static constexpr size_t kSlots = 16;
    std::array<RECT, kSlots> Dirty{};
    uint8_t DirtyCount = 0;
    // The last stamp given to an element of this window.
    uint32_t Stamp = 0;
    // Raised with every layer's HitStamp and when a layer is added or
    // dropped: the hit index compares it before it compares each layer.
    uint32_t HitGeneration = 0;
    // What the edits invalidated and the window manager has not been asked
    // to repaint yet: asked once, when the export or the message ends (or
    // before host code runs), for all of it.
    std::array<RECT, kSlots> Invalid{};
    uint8_t InvalidCount = 0;
    bool InvalidAll = false;
    // An edit may have changed what lies under the pointer, or which element
    // it shows as hovered: the window looks at the pointer again once the
    // script's calls are done.
    bool PointerStale = false;

    void Note(const RECT& r) noexcept;
};

struct TSkinor {
    HWND Wnd = nullptr;
    TSkinor* Prev = nullptr;
    TSkinor* Next = nullptr;

private:
    friend class Edit;
    friend struct Mutable;
    TGPImgRec background_;

public:
    const TGPImgRec& Background = background_;
    COLORREF BackColor = 0;
    ElementList Layers;
    ChangeLog Changes;
    WNDPROC OldWndProc = nullptr;
    // The window was a Unicode window when attached: its procedure is
    // replaced, given back and called with the wide functions.
    bool Unicode = false;
    int32_t OrigWidth = 0;
    int32_t OrigHeight = 0;
    int32_t OrigStyle = 0;
    int32_t OrigExStyle = 0;
    bool Draggable = false;
    ShowProc OnShow = nullptr;
    // Distinguishes this record from a later one that reuses its address, so
    // the window procedure can tell whether a callback released it.
    uint32_t Serial = 0;

    TSkinor(const TSkinor&) = delete;
    TSkinor& operator=(const TSkinor&) = delete;

protected:
    // Records are made only as the whole window object that the rooms above
    // extend (input::SkinnedWindow), so each room finds its own state beside
    // the model.
    TSkinor() = default;
    ~TSkinor() = default;
};

// The element an index names (-1 the background), or nullptr outside the
// index convention.
const TGPImgRec* Element(const TSkinor& ui, int32_t index) noexcept;
// A layer (index 0 and up), or nullptr.
const TGPImgRec* Layer(const TSkinor& ui, int32_t index) noexcept;
// Element and Layer for an index the script passed: nullptr outside the index
// convention also writes a diagnostic, the call being refused.
const TGPImgRec* RequireElement(const TSkinor& ui, int32_t index) noexcept;
const TGPImgRec* RequireLayer(const TSkinor& ui, int32_t index) noexcept;

// The element's rectangle in client coordinates, right and bottom exclusive.
RECT ElementRect(const TGPImgRec& e) noexcept;

COLORREF ResolveColor(TColor color) noexcept;
constexpr uint32_t ColorRefToArgb(COLORREF c, uint8_t alpha) noexcept {
    return uint32_t(alpha) << 24 | (c & 0xFF) << 16 | ((c >> 8) & 0xFF) << 8 | ((c >> 16) & 0xFF);
}

}  // namespace core
