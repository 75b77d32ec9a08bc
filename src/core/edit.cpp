// The edit door: stamps, composition's change log and invalidation, recorded
// once per edit.
#include "core/edit.h"

#include <algorithm>

#include "core/registry.h"

namespace core {

// The one place besides the edit door that writes the model: creation,
// rollback and release.
struct Mutable {
    // Any index but -1 goes to the layer vector unchecked, so callers must have validated it:
    // kNoIndex (-2) would become a huge size_t. The reference points into that vector, so an Edit
    // must not stay open across AppendLayer, which may move the elements.
    static TGPImgRec& Element(TSkinor& ui, int32_t index) noexcept {
        return index == kBackgroundIndex ? ui.background_ : ui.Layers.items_[size_t(index)];
    }
    static std::vector<TGPImgRec>& Layers(TSkinor& ui) noexcept { return ui.Layers.items_; }
};

void ChangeLog::Note(const RECT& r) noexcept {
    if (::IsRectEmpty(&r)) return;
    if (DirtyCount < kSlots) {
        Dirty[DirtyCount++] = r;
        return;
    }
    // Full: everything noted becomes one rectangle around it all.
    RECT& all = Dirty[0];
    // The 17th rectangle lands here: the sixteen slots and the new one collapse into slot 0, and
    // the next one goes to slot 1. Composition may then cover more than changed, but never less.
    for (uint8_t i = 1; i < DirtyCount; ++i) ::UnionRect(&all, &all, &Dirty[i]);
    ::UnionRect(&all, &all, &r);
    DirtyCount = 1;
}

namespace {

void QueueInvalid(TSkinor& ui, const RECT* r) noexcept {
    ChangeLog& log = ui.Changes;
    if (!r) {
        log.InvalidAll = true;
        return;
    }
    if (log.InvalidAll) return;
    // Full: what is queued is asked for now, so the region stays exact.
    if (log.InvalidCount == ChangeLog::kSlots) FlushInvalidation(ui);
    // The flush above sets the count back to 0, so this index stays within the slots.
    log.Invalid[log.InvalidCount++] = *r;
}

}  // namespace

void FlushInvalidation(TSkinor& ui) noexcept {
    ChangeLog& log = ui.Changes;
    if (log.InvalidAll)
        platform::Invalidate(ui.Wnd, nullptr);
    else
        platform::InvalidateRects(ui.Wnd, log.Invalid.data(), log.InvalidCount);
    log.InvalidAll = false;
    log.InvalidCount = 0;
}

void FlushEveryInvalidation() noexcept {
    for (TSkinor* ui = Process().UIFirst; ui; ui = ui->Next)
        if (ui->Changes.InvalidAll || ui->Changes.InvalidCount) FlushInvalidation(*ui);
}

Edit::Edit(TSkinor& ui, int32_t index, uint8_t changes) noexcept
    : ui_(ui), e_(Mutable::Element(ui, index)), index_(index), changes_(changes),
      before_(ElementRect(e_)), visibleBefore_(e_.Visible) {}

Edit::~Edit() {
    ChangeLog& log = ui_.Changes;
    // With Stamp at 7, a kBounds edit of a layer gives LookStamp and PieceStamp 8, then HitStamp
    // and HitGeneration 9. A kCaption edit moves LookStamp alone, so readers of PieceStamp see no
    // change.
    if (changes_ & (kBounds | kLook | kCaption)) e_.LookStamp = ++log.Stamp;
    if (changes_ & (kBounds | kLook)) e_.PieceStamp = e_.LookStamp;
    if (index_ >= 0 && (changes_ & (kPlace | kBounds | kLook | kVisibility))) {
        e_.HitStamp = ++log.Stamp;
        log.HitGeneration = log.Stamp;
    }
    // kEvents alone ends here with nothing to repaint or compose; kEvents with any other bit goes
    // on.
    if (!(changes_ & ~kEvents)) return;
    if (changes_ & ~kLook) log.PointerStale = true;
    // An empty rectangle invalidates nothing, but asking costs a round trip
    // to the window manager.
    const RECT after = ElementRect(e_);
    if (!::IsRectEmpty(&before_) && !::EqualRect(&before_, &after)) QueueInvalid(ui_, &before_);
    if (!::IsRectEmpty(&after)) QueueInvalid(ui_, &after);
    // The background's own rectangle need not cover the client area, so without a picture the
    // whole window is queued, which overrides the rectangles queued above.
    if (index_ == kBackgroundIndex && (changes_ & kLook) && !e_.SourceImage)
        QueueInvalid(ui_, nullptr);
    if (visibleBefore_) log.Note(before_);
    if (e_.Visible) log.Note(after);
}

int32_t AppendLayer(TSkinor& ui) {
    std::vector<TGPImgRec>& layers = Mutable::Layers(ui);
    layers.emplace_back();
    return int32_t(layers.size() - 1);
}

void DropLastLayer(TSkinor& ui) noexcept {
    std::vector<TGPImgRec>& layers = Mutable::Layers(ui);
    if (layers.empty()) return;
    const TGPImgRec& last = layers.back();
    // Noted before pop_back, because the reference dies with the layer. No Edit runs for a
    // removal, so the generation and the pointer flag are raised by hand below.
    if (last.Visible) ui.Changes.Note(ElementRect(last));
    layers.pop_back();
    ui.Changes.HitGeneration = ++ui.Changes.Stamp;
    ui.Changes.PointerStale = true;
}

DirtyRects TakeDirty(TSkinor& ui) noexcept {
    DirtyRects d;
    d.Count = ui.Changes.DirtyCount;
    std::copy_n(ui.Changes.Dirty.begin(), d.Count, d.Rects.begin());
    // Only the count is cleared: old rectangles stay in their slots but are not copied again.
    ui.Changes.DirtyCount = 0;
    return d;
}

// Leaves SourceImage at nullopt, which means no picture rather than a failed one. It bypasses
// Edit, so no stamp moves and nothing is invalidated.
void ReleasePicture(TSkinor& ui, int32_t index) noexcept {
    Mutable::Element(ui, index).SourceImage.reset();
}

void ReleaseLook(TSkinor& ui, int32_t index) noexcept {
    TGPImgRec& e = Mutable::Element(ui, index);
    e.Font.reset();
    for (auto& brush : e.TextBrushes) brush.reset();
    e.TextFormat.reset();
    e.Attributes.reset();
    e.GdiFont.reset();
}

}  // namespace core
