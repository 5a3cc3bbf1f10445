#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "ImageTable.h"

namespace skintools {

bool IsShape(const std::string& name);
bool IsGlyph(const std::string& name);

// Draws the row's picture: the shape filled and outlined, then the glyph and the label in
// the ink. Labels need a QGuiApplication.
// false with a reason for a malformed option.
bool PaintImage(const ImageRow& row, QImage* image, std::string* error);

// The row's frames: option frames (default 1) pictures, the glyph turned clockwise by a
// frames-th of a full turn from one to the next, each shown delay hundredths of a second
// (option delay, default 8). false with a reason for a malformed option.
bool PaintFrames(const ImageRow& row, std::vector<QImage>* frames, int* delayCs, std::string* error);

// A still picture of the frames, left to right (one frame as it is): how a .png or .bmp
// row with frames holds them. Null for no frames.
QImage JoinFrames(const std::vector<QImage>& frames);

}  // namespace skintools
