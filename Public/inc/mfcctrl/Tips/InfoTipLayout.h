#pragma once

#include <string>
#include <vector>

#include "plat/ui/DC.h"
#include "plat/ui/Geometry.h"

class ITipTextMetrics;

// The information tip's lines: centred, word-wrapped at kTipWrapWidth, ended with "..."
// when too long, without prefixes.
inline constexpr plat::UINT kTipLineFormat = plat::ui::DT_CENTER | plat::ui::DT_VCENTER | plat::ui::DT_WORDBREAK |
                                             plat::ui::DT_NOPREFIX | plat::ui::DT_EDITCONTROL |
                                             plat::ui::DT_END_ELLIPSIS;
inline constexpr int kTipWrapWidth = 400;
// Inner margins of a line: before the text and after it, on each axis.
inline constexpr int kTipMarginBefore = 2;
inline constexpr int kTipMarginAfter = 3;

// The lines stacked top to bottom in the tip's client area, each as wide as the tip; the
// tip is as wide as the widest line and as high as all together.
struct InfoTipLayout {
  std::vector<plat::ui::RECT> lineRects;
  plat::ui::SIZE size;
};

// Each line is its measured extent plus the margins (5 pixels on each axis).
InfoTipLayout LayoutInfoTipLines(const std::vector<std::wstring>& lines, ITipTextMetrics& metrics);

// The tip's rectangle on a screen of the given size, its top-left at point: moved left to
// end at the screen's right edge, right to start at 0, and up by 60 when its bottom passes
// the screen's.
plat::ui::RECT PlaceInfoTip(plat::ui::SIZE size, plat::POINT point, plat::ui::SIZE screen);
