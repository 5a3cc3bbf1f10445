#pragma once

#include "mfcctrl/Draw/CImage.h"

// Pixel operations on bitmaps. The ones that change colours work on 32-bit bitmaps only
// and leave others alone.

// Makes dst a copy of src (size, depth, alpha flag, colour table, pixels); false, with dst
// unchanged, when src has no bitmap.
bool CopyImage(CImage& dst, const CImage& src);

// Every pixel's blue, green and red become value x alpha / 255; alpha stays.
void PremultiplyAlpha(CImage& bitmap);

// Moves every pixel's colour towards white, keeping the factor keep (0..1, clamped) of it,
// then premultiplies it by the pixel's alpha; alpha stays. Dimmed items use 0.5.
void FadeImage(CImage& bitmap, double keep);
