// Which of many numbered rectangles may meet a given one, without looking at
// the others: composition asks it for the layers under each changed
// rectangle, hit testing for the layers under the pointer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace render {

// Each rectangle, clipped to the area (0, 0, width, height), is filed under
// every cell of a coarse grid that it meets; one that meets more cells than a
// few is filed once, among the wide ones, which every query takes. A query
// costs the cells it covers and the numbers filed there, not the numbers
// filed elsewhere. The grid has at most about 4096 cells, and a rectangle
// takes at most kMostCells entries, so memory follows the count of
// rectangles whatever their sizes.
class RectIndex {
public:
    static constexpr int32_t kMostCells = 16;

    // Empties the index and makes it one over (0, 0, width, height).
    void Reset(int32_t width, int32_t height);
    int32_t Width() const noexcept { return width_; }
    int32_t Height() const noexcept { return height_; }
    // Files rectangle `i` (nothing of it when it misses the area), in place of
    // what was filed for `i` before. May throw std::bad_alloc, leaving `i`
    // filed where it was or nowhere.
    void Place(uint32_t i, const RECT& r);
    // Files nothing for `i` any more.
    void Remove(uint32_t i) noexcept;
    // The numbers whose filed rectangle may meet `r`, rising, into `out`;
    // every number whose rectangle meets `r` within the area is among them.
    // False when taking them would cost more than visiting all `count`
    // numbers, or there is no memory for them: the caller visits every one.
    bool Query(const RECT& r, size_t count, std::vector<uint32_t>& out) const;

private:
    struct Filed {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // cells [x0, x1) x [y0, y1)
        bool wide = false;
        bool filed = false;
    };
    // The cells `r` meets within the area; false when it misses the area.
    bool Cells(const RECT& r, Filed* f) const noexcept;
    std::vector<uint32_t>& Cell(int32_t x, int32_t y) noexcept {
        return cells_[size_t(y) * size_t(cols_) + size_t(x)];
    }

    int32_t width_ = 0, height_ = 0;
    int32_t cell_ = 64, cols_ = 0, rows_ = 0;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<uint32_t> wide_;
    std::vector<Filed> filed_;
};

}  // namespace render
