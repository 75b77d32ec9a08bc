// Fitting an element's caption to its rectangle, and drawing it onto its
// frame surface with GDI or GDI+.
#pragma once

#include <string>

#include "core/records.h"

namespace render {

// What fitting makes of a caption; an empty member leaves the record's own.
struct CaptionFit {
    platform::Font font;        // GDI+: the font at the size the caption fits at
    platform::GdiFont gdiFont;  // GDI: the same
    std::wstring shown;         // GDI+: the caption with its cut lines ended in an ellipsis
};

// The smallest size in points a shrinking caption of `size` points is drawn
// at: 60 % of its own, and never below 6 points (8 pixels at 96 dpi); a
// caption given less than that is not shrunk.
float ShrinkFloor(float size) noexcept;

// Fits the caption of `e` as its TextFit asks, to the width and height of its
// TextRect (an extent of 0 or less limits nothing): kStyleShrink finds the
// largest size from `size` points (the size Font was made at; for a GDI
// caption GdiFont's height) down to ShrinkFloor at which every line fits, and
// kStyleEllipsis then cuts each line still wider than the rectangle to end in
// an ellipsis (a GDI caption's DT_END_ELLIPSIS does that when it is drawn).
// Reads Text, TextRect, TextFit, GdiText, Font, GdiFont and TextFormat as
// SetImgText made them. Bounded whatever the caption's length: each
// measurement lays out only the characters that can reach past the
// rectangle's width, sizes are searched in at most a dozen steps, and lines
// past those that can show are not looked at.
CaptionFit FitCaption(const core::TGPImgRec& e, float size);

// Draws the caption in the colour of TextBrushes[f]; the element's alpha
// attributes play no part.
void DrawCaption(const platform::Graphics& g, const core::TGPImgRec& e, int f);

}  // namespace render
