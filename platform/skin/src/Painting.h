#pragma once

#include <QImage>
#include <QRect>
#include <string>

#include "Style.h"
#include "plat/skin/SkinTypes.h"

class QPainter;

// Drawing steps shared by the element kinds.
namespace plat::skin {

// Space between a picture or box at the left and its text.
inline constexpr int kTextGap = 6;

void PaintBackground(QPainter& painter, const QRect& rect, const Style& style);
void PaintBorder(QPainter& painter, const QRect& rect, const Style& style);

// Draws the picture by the style's fit and returns the part of rect left for text (all of
// it, except for a picture at the left). A null image draws nothing.
QRect PaintPicture(QPainter& painter, const QRect& rect, const QImage& image, const Style& style);

// The part of rect that PaintPicture leaves for text.
QRect TextArea(const QRect& rect, const QImage& image, const Style& style);

// The height PaintText takes for the text in area: its lines wrapped to the width when the
// style wraps; 0 without text.
int TextHeightIn(const QRect& area, const std::wstring& text, const Style& style);

// The picture cut into nine pieces by margins: corners at their size, edges stretched
// along, centre stretched both ways.
void PaintNineGrid(QPainter& painter, const QRect& rect, const QImage& image, const QMargins& margins);

// Text in the state's colour, placed by the style (wrapped, or one line cut with "...").
void PaintText(QPainter& painter, const QRect& rect, const std::wstring& text, const Style& style, DuiState state,
               bool underline);

}  // namespace plat::skin
