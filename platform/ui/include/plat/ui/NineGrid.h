#pragma once

#include "plat/Export.h"
#include "plat/ui/DC.h"

namespace plat::ui {

// The widths of a picture's fixed border: corners keep their size, the edges between them
// stretch along the edge, the centre stretches both ways (or is left out).
struct NineGrid {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool drawCentre = true;
};

// Draws the picture into dst in up to nine pieces. When dst is narrower (lower) than the
// two margins together, both margins shrink in proportion so the corners never overlap.
// Pieces that come out empty are not drawn. Margins are clamped to the picture.
ORVANE_EXPORT void DrawNineGrid(DC& dc, const Image& image, const RECT& dst, const NineGrid& grid);

}  // namespace plat::ui
