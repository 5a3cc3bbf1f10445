/*
 * Loads a screenshot into a fixed 32-bit format and answers questions about it by running a colour
 * test over the pixels of a rectangle. Rectangles are half-open, with right and bottom just past
 * the last pixel, both as input and as result. Areas may reach outside the picture, because each
 * scan skips points that are not in it.
 */
#include "ScreenPicture.h"

#include <cstdlib>

namespace journey {

// The tolerance is inclusive: with 12, a channel of 100 accepts 88 to 112. The colour is captured
// by value, so the test may outlive the argument.
ColourTest Near(const Rgb& colour, int tolerance) {
  return [colour, tolerance](const Rgb& c) {
    return std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
           std::abs(c.b - colour.b) <= tolerance;
  };
}

ColourTest DarkerThan(int limit) {
  return [limit](const Rgb& c) { return c.r < limit && c.g < limit && c.b < limit; };
}

// A file that cannot be read leaves a null image, which stays null through the conversion.
ScreenPicture::ScreenPicture(const std::string& png)
    : image_(QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32)) {}

Rgb ScreenPicture::At(int x, int y) const {
  if (!image_.valid(x, y)) return {};
  const QRgb pixel = image_.pixel(x, y);
  return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

double ScreenPicture::Share(const Rect& area, const ColourTest& test) const {
  long all = 0;
  long passed = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      // Points outside the picture are left out of the total too: if 4 of an area's 10 columns lie
      // beyond the edge, the share is taken over the other 6.
      if (!image_.valid(x, y)) continue;
      ++all;
      passed += test(At(x, y));
    }
  }
  return all == 0 ? 0 : static_cast<double>(passed) / static_cast<double>(all);
}

std::optional<Rect> ScreenPicture::Bounds(const Rect& area, const ColourTest& test) const {
  std::optional<Rect> bounds;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (!image_.valid(x, y) || !test(At(x, y))) continue;
      // A single passing pixel at (5, 7) gives {5, 7, 6, 8}.
      if (!bounds) bounds = Rect{x, y, x + 1, y + 1};
      bounds->left = std::min(bounds->left, x);
      bounds->top = std::min(bounds->top, y);
      bounds->right = std::max(bounds->right, x + 1);
      bounds->bottom = std::max(bounds->bottom, y + 1);
    }
  }
  return bounds;
}

// Rows and columns are counted separately, each over the whole area, and gaps between the first
// and last that qualify are included. With minimum 3, a solid 4 by 4 square at (10, 10) gives {10,
// 10, 14, 14}, and a lone pixel at (30, 30) does not widen it.
std::optional<Rect> ScreenPicture::Block(const Rect& area, const ColourTest& test, int minimum) const {
  const std::vector<int> rows = RowsWith(area, test, minimum);
  std::vector<int> columns;
  for (int x = area.left; x < area.right; ++x) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) count += image_.valid(x, y) && test(At(x, y));
    if (count >= minimum) columns.push_back(x);
  }
  if (rows.empty() || columns.empty()) return std::nullopt;
  return Rect{columns.front(), rows.front(), columns.back() + 1, rows.back() + 1};
}

std::vector<int> ScreenPicture::RowsWith(const Rect& area, const ColourTest& test, int minimum) const {
  std::vector<int> rows;
  for (int y = area.top; y < area.bottom; ++y) {
    int count = 0;
    for (int x = area.left; x < area.right; ++x) count += image_.valid(x, y) && test(At(x, y));
    if (count >= minimum) rows.push_back(y);
  }
  return rows;
}

}  // namespace journey
