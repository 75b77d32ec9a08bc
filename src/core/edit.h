// The one door through which an element changes. An Edit names what it
// changes and, when it ends, records that once: new stamps for the readers
// that compare them (rendering, hit testing), the rectangles composition must
// compose again, and the invalidation the window repaints from.
#pragma once

#include "core/records.h"

namespace core {

// What an edit changes; an edit may name several.
enum Change : uint8_t {
    kPlace = 1,       // Left, Top
    kBounds = 2,      // Width, Height, SrcLeft, SrcTop, HitMargin, SizeMode, Kind
    kLook = 4,        // SourceImage, Attributes and Alpha, the caption
    kState = 8,       // State, Checked, Enabled
    kVisibility = 16, // Visible
    kEvents = 32,     // OnClick, Cursor: nothing that shows
    kCaption = 64,    // the caption alone: Text, its fonts, brushes, rectangle, format
    kEverything = 127,
};

// Mutable access to one element for the life of the object. When it ends:
// - a change of bounds, look or caption gives the element a new LookStamp,
//   and one of bounds or look a new PieceStamp too;
// - a change of bounds or look, and one of place or visibility, gives it a
//   new HitStamp (layers only);
// - every change that shows invalidates the element's rectangle as it was
//   (when it moved or changed size) and as it is (asked of the window manager
//   at the next FlushInvalidation), and notes for composition
//   the rectangle it was drawn in (if it was visible) and the one it is
//   drawn in now (if it is);
// - the background losing its picture invalidates the whole client area.
// The index must name an element (Element() not nullptr).
class Edit {
public:
    Edit(TSkinor& ui, int32_t index, uint8_t changes) noexcept;
    ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    TGPImgRec* operator->() const noexcept { return &e_; }
    TGPImgRec& operator*() const noexcept { return e_; }

private:
    TSkinor& ui_;
    TGPImgRec& e_;
    int32_t index_;
    uint8_t changes_;
    RECT before_;
    bool visibleBefore_;
};

// Appends a zero-filled layer and returns its index; the caller edits it with
// kEverything. Throws when there is no memory for it.
int32_t AppendLayer(TSkinor& ui);
// Takes back the layer just appended (a creation that failed halfway); its
// index is the next layer's again.
void DropLastLayer(TSkinor& ui) noexcept;

// The rectangles noted since the last call, and the log emptied:
// composition's share of the edits.
struct DirtyRects {
    std::array<RECT, ChangeLog::kSlots> Rects{};
    uint8_t Count = 0;
};
DirtyRects TakeDirty(TSkinor& ui) noexcept;

// Asks the window manager once to repaint what the edits of the window (or
// of every registered window) invalidated since the last call. The exports
// call it when they end and the window procedure before host code runs and
// when its message ends, so a caller sees the same update region as if each
// edit had asked on its own.
void FlushInvalidation(TSkinor& ui) noexcept;
void FlushEveryInvalidation() noexcept;

// The two halves of an element's release as detaching and teardown order it
// around the frames (which rendering owns): the picture first; then the
// caption's font, TextBrushes 0 to 7, TextFormat, Attributes and the GDI font.
void ReleasePicture(TSkinor& ui, int32_t index) noexcept;
void ReleaseLook(TSkinor& ui, int32_t index) noexcept;

}  // namespace core
