// A coarse grid of numbered rectangles.
#include "render/rect_index.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// Files numbers under the grid cells their rectangles touch, so a query reads just the cells it
// covers and the wide list. Reset comes first: until it gives the area a size, every rectangle
// misses. Place records the cell span in filed_, and Remove needs it to find the same entries
// again. The lists stay sorted and free of duplicates, so lookups can halve them.
void InsertSorted(std::vector<uint32_t>& v, uint32_t i) {
    auto at = std::lower_bound(v.begin(), v.end(), i);
    if (at == v.end() || *at != i) v.insert(at, i);
}

void EraseSorted(std::vector<uint32_t>& v, uint32_t i) noexcept {
    auto at = std::lower_bound(v.begin(), v.end(), i);
    if (at != v.end() && *at == i) v.erase(at);
}

}  // namespace

void RectIndex::Reset(int32_t width, int32_t height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Cells of 64 pixels, larger for areas of more than 4096 such cells.
    const double area = double(width_) * double(height_);
    // 1920 x 1080 gives 23, raised to 64, so 30 x 17 cells; 16384 x 16384 gives 256, so 64 x 64
    // cells.
    cell_ = std::max<int32_t>(64, int32_t(std::ceil(std::sqrt(area / 4096.0))));
    cols_ = (width_ + cell_ - 1) / cell_;
    rows_ = (height_ + cell_ - 1) / cell_;
    cells_.clear();
    wide_.clear();
    filed_.clear();
    cells_.resize(size_t(cols_) * size_t(rows_));
}

bool RectIndex::Cells(const RECT& r, Filed* f) const noexcept {
    const int64_t x0 = std::max<int64_t>(r.left, 0), y0 = std::max<int64_t>(r.top, 0);
    const int64_t x1 = std::min<int64_t>(r.right, width_), y1 = std::min<int64_t>(r.bottom, height_);
    if (x0 >= x1 || y0 >= y1) return false;
    f->x0 = int32_t(x0 / cell_);
    f->y0 = int32_t(y0 / cell_);
    // The right edge is exclusive: with 64-pixel cells, a right of 64 stays in the first column
    // and 65 reaches the second.
    f->x1 = int32_t((x1 - 1) / cell_ + 1);
    f->y1 = int32_t((y1 - 1) / cell_ + 1);
    f->wide = int64_t(f->x1 - f->x0) * (f->y1 - f->y0) > kMostCells;
    return true;
}

void RectIndex::Remove(uint32_t i) noexcept {
    if (i >= filed_.size() || !filed_[i].filed) return;
    Filed& f = filed_[i];
    if (f.wide) {
        EraseSorted(wide_, i);
    } else {
        for (int32_t y = f.y0; y < f.y1; ++y)
            for (int32_t x = f.x0; x < f.x1; ++x) EraseSorted(Cell(x, y), i);
    }
    f = Filed{};
}

void RectIndex::Place(uint32_t i, const RECT& r) {
    // Needs the old span, so it runs before filed_[i] is overwritten; a rectangle that now misses
    // the area ends up unfiled.
    Remove(i);
    Filed f;
    if (!Cells(r, &f)) return;
    // Grown before any list changes, so a failed allocation here leaves no entry that filed_ does
    // not know of.
    if (filed_.size() <= i) filed_.resize(size_t(i) + 1);
    if (f.wide) {
        InsertSorted(wide_, i);
    } else {
        try {
            for (int32_t y = f.y0; y < f.y1; ++y)
                for (int32_t x = f.x0; x < f.x1; ++x) InsertSorted(Cell(x, y), i);
        } catch (...) {
            // Cells not reached yet lack the number, and EraseSorted passes over them.
            for (int32_t y = f.y0; y < f.y1; ++y)
                for (int32_t x = f.x0; x < f.x1; ++x) EraseSorted(Cell(x, y), i);
            throw;
        }
    }
    f.filed = true;
    filed_[i] = f;
}

bool RectIndex::Query(const RECT& r, size_t count, std::vector<uint32_t>& out) const {
    Filed q;
    if (!Cells(r, &q)) {
        out.clear();
        return true;
    }
    // Counts entries, not distinct numbers: one filed in four covered cells adds four, as it would
    // when copied.
    size_t total = wide_.size();
    for (int32_t y = q.y0; y < q.y1 && total <= count; ++y)
        for (int32_t x = q.x0; x < q.x1; ++x)
            total += cells_[size_t(y) * size_t(cols_) + size_t(x)].size();
    if (total > count) return false;
    try {
        out.clear();
        out.insert(out.end(), wide_.begin(), wide_.end());
        const size_t cells = size_t(q.x1 - q.x0) * size_t(q.y1 - q.y0);
        for (int32_t y = q.y0; y < q.y1; ++y)
            for (int32_t x = q.x0; x < q.x1; ++x) {
                const std::vector<uint32_t>& c = cells_[size_t(y) * size_t(cols_) + size_t(x)];
                out.insert(out.end(), c.begin(), c.end());
            }
        // One cell's numbers are in order already; several cells share numbers.
        if (cells > 1 || !wide_.empty()) {
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
    } catch (...) {
        // The list may be partly filled here, so the caller must not use it.
        return false;
    }
    return true;
}

}  // namespace render
