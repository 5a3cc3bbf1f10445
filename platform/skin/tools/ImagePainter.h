#pragma once

#include <QImage>
#include <string>

#include "ImageTable.h"

namespace skintools {

bool IsShape(const std::string& name);
bool IsGlyph(const std::string& name);

// Draws the row's picture: the shape filled and outlined, then the glyph and the label in
// the ink. Labels need a QGuiApplication.
// false with a reason for a malformed option.
bool PaintImage(const ImageRow& row, QImage* image, std::string* error);

}  // namespace skintools
