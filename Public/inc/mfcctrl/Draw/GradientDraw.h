#pragma once

#include "mfcctrl/Draw/CImage.h"
#include "plat/msg/Messages.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Color.h"

// Bars, gradients and gradient panels on DCs. A memory bitmap and the DC it is selected
// into are one BufferDC here.

// A bar 6 pixels high at (x, y) from a strip picture with 6-pixel end caps: the left cap,
// then for a width above 12 the middle stretched and the right cap at the end, else the
// right cap straight after the left one. False when the strip has no bitmap.
bool DrawCapBar(const CImage& strip, plat::ui::DC& dc, int x, int y, int width, int stripWidth);

// Fills the rectangle in at most 255 horizontal bands going from top to bottom colour
// (band i of height/255 rows has top + (bottom - top) x i / 255 per channel; the last band
// reaches the rectangle's bottom); leaves the DC's background colour white.
void FillVerticalGradient(plat::ui::DC& dc, const plat::ui::RECT& rect, plat::ui::COLORREF top,
                          plat::ui::COLORREF bottom);

// Makes memory a width x height buffer for drawing the window's pictures; false when the
// window does not exist or the size is below 1.
bool CreateMemBitmap(plat::HWND window, int width, int height, plat::ui::BufferDC& memory);

// Fills (0, 0, width, height) of memory with the gradient; false when memory has no pixels.
bool PaintGradientBitmap(plat::ui::BufferDC& memory, int width, int height, plat::ui::COLORREF top,
                         plat::ui::COLORREF bottom);

// CreateMemBitmap, then PaintGradientBitmap in the preset colours: pale blue to light blue
// (transfer lists), blue-grey to grey (list header separator), pale blue (list header hover).
bool CreateGradientBitmap(plat::HWND window, plat::ui::BufferDC& memory, int width, int height);
bool CreateBlueGreyGradientBitmap(plat::HWND window, plat::ui::BufferDC& memory, int width, int height);
bool CreatePaleBlueGradientBitmap(plat::HWND window, plat::ui::BufferDC& memory, int width, int height);

// A light-blue gradient panel of width x height with a 1-pixel blue border whose corners
// are cut by two pixels, the pixels outside the cut corners white. False when memory has
// no pixels.
bool DrawGradientBackground(plat::ui::BufferDC& memory, int width, int height);
