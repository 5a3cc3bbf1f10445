// The pixels of a screenshot, for checks of what a user sees: a colour at a point, how much
// of an area has a colour, where a colour lies.
#pragma once

#include <QImage>
#include <functional>
#include <optional>
#include <string>

#include "Desktop.h"
#include "SkinForm.h"

namespace journey {

using ColourTest = std::function<bool(const Rgb&)>;

// Colours within tolerance of each channel of colour.
ColourTest Near(const Rgb& colour, int tolerance = 12);
// Colours darker than a text's background: every channel below limit.
ColourTest DarkerThan(int limit);

class ScreenPicture {
 public:
  // Reads the PNG; Valid() is false when it cannot be read.
  explicit ScreenPicture(const std::string& png);
  bool Valid() const { return !image_.isNull(); }

  // The colour at the point; black outside the picture.
  Rgb At(int x, int y) const;
  // The share (0..1) of the area's pixels that pass the test; 0 for an empty area.
  double Share(const Rect& area, const ColourTest& test) const;
  // The smallest rectangle holding every pixel of the area that passes the test.
  std::optional<Rect> Bounds(const Rect& area, const ColourTest& test) const;
  // Where a block of the colour lies: the span of the area's rows and the span of its
  // columns that hold at least minimum passing pixels each (stray pixels of the colour, as
  // in the edges of text and icons, do not count).
  std::optional<Rect> Block(const Rect& area, const ColourTest& test, int minimum) const;
  // Rows of the area (top to bottom) in which at least minimum pixels pass the test.
  std::vector<int> RowsWith(const Rect& area, const ColourTest& test, int minimum) const;

 private:
  QImage image_;
};

}  // namespace journey
