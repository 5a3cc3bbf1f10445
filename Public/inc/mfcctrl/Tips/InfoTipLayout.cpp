/*
 * Computes the tip's geometry without touching a window: one function stacks the measured lines,
 * the other fits the resulting size on the screen.
 */
#include "mfcctrl/Tips/InfoTipLayout.h"

#include <algorithm>

#include "mfcctrl/Tips/TipTextMetrics.h"

using plat::ui::RECT;
using plat::ui::SIZE;

namespace {

constexpr int kLiftAtBottom = 60;

}  // namespace

InfoTipLayout LayoutInfoTipLines(const std::vector<std::wstring>& lines, ITipTextMetrics& metrics) {
  InfoTipLayout layout;
  int top = 0;
  for (const std::wstring& line : lines) {
    const SIZE text = metrics.Measure(line, kTipWrapWidth, kTipLineFormat);
    const int width = text.cx + kTipMarginBefore + kTipMarginAfter;
    const int height = text.cy + kTipMarginBefore + kTipMarginAfter;
    // A text of 100 x 16 gives a line of 105 x 21, and the next line starts at 21.
    layout.lineRects.push_back(RECT{0, top, width, top + height});
    layout.size.cx = std::max(layout.size.cx, width);
    top += height;
  }
  layout.size.cy = top;
  // The widest line is known only after the loop, so the right edges are set in a second pass.
  for (RECT& line : layout.lineRects) line.right = layout.size.cx;
  return layout;
}

RECT PlaceInfoTip(SIZE size, plat::POINT point, SIZE screen) {
  RECT rect{point.x, point.y, point.x + size.cx, point.y + size.cy};
  if (rect.right > screen.cx) rect = plat::ui::OffsetRect(rect, screen.cx - rect.right, 0);
  // Comes after the shift to the left, so a tip wider than the screen starts at 0.
  if (rect.left < 0) rect = plat::ui::OffsetRect(rect, -rect.left, 0);
  if (rect.bottom > screen.cy) rect = plat::ui::OffsetRect(rect, 0, -kLiftAtBottom);
  return rect;
}
