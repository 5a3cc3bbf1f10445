#pragma once

#include <string>

#include "plat/ui/DC.h"
#include "plat/ui/Image.h"

// Reads the picture file whole into memory, closes it and decodes it, so that no image file
// stays open; the file name's letter case is ignored. 1 on success; 0, with *image
// unchanged, when image is null or the file cannot be read completely or decoded.
int LoadImageToMemory(const std::wstring& path, plat::ui::Image* image);

// Draws a horizontal button picture into dst: its leftCap and rightCap columns unscaled at
// dst's left and right ends, the columns between stretched across the rest. Every piece
// keeps the picture's own height, drawn from dst's top. Caps wider than the picture are
// cut to it; when dst is narrower than both caps the middle is left out. A null picture
// draws nothing.
void DrawThreeSlice(const plat::ui::Image& image, plat::ui::DC& dc, const plat::ui::RECT& dst, int leftCap,
                    int rightCap);
