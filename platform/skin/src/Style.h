#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>

namespace plat::skin {

// Where a control's picture goes: stretched over the rectangle (nine-grid by margins), or
// at its natural size at the left (text follows it) or in the centre.
enum class ImageFit { Stretch, Left, Center };

// How a control draws: font, colours (an invalid colour draws nothing), text placement.
struct Style {
  QFont font;
  QColor color;          // text
  QColor hoverColor;     // text while hot; invalid: color
  QColor disabledColor;  // text while disabled; invalid: color
  QColor background;
  QColor border;
  int align = 0;         // Qt::Alignment of the text
  bool wrap = false;
  bool ellipsis = false;
  ImageFit fit = ImageFit::Stretch;
  QMargins margins;      // nine-grid borders of a stretched picture
};

}  // namespace plat::skin
