#pragma once

#include "plat/ui/DC.h"
#include "plat/ui/Image.h"

// Drawing whole pictures into rectangles. A null picture draws nothing, and pieces that
// come out empty are left out.

// A picture smaller than the rectangle both ways is drawn at its size in the middle; any
// other is scaled to fit, keeping its proportions, and centred along the side with room.
void DrawImageFitCentered(const plat::ui::RECT& rect, const plat::ui::Image& image, plat::ui::DC& dc);

// Nine pieces with the given insets, taken alike from the picture and the destination:
// corners at their size, edges stretched along one axis, the centre both ways (left out
// with skipCentre).
void DrawImageNineGrid(const plat::ui::Image& image, plat::ui::DC& dc, const plat::ui::RECT& dst, int left, int top,
                       int right, int bottom, bool skipCentre);

// A horizontal bar from a picture: its leftCap and rightCap columns unscaled at dst's
// ends, the columns between stretched across the rest; every piece keeps the picture's
// height, drawn from dst's top. Caps wider than the picture are cut to it; when dst is
// narrower than both caps the middle is left out.
void DrawImageThreePart(const plat::ui::Image& image, plat::ui::DC& dc, const plat::ui::RECT& dst, int leftCap,
                        int rightCap);
