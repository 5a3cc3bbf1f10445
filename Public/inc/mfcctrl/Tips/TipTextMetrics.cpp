/*
 * Lays text out with DT_CALCRECT on a temporary 1 by 1 DC, since only the resulting rectangle is
 * wanted.
 */
#include "mfcctrl/Tips/TipTextMetrics.h"

#include "plat/ui/BufferDC.h"

using namespace plat::ui;

SIZE DCTipTextMetrics::Measure(const std::wstring& text, int wrapWidth, plat::UINT format) {
  BufferDC dc(1, 1);
  dc.SelectFont(font_);
  RECT rect{0, 0, wrapWidth, 0};
  dc.DrawText(text, &rect, format | DT_CALCRECT);
  return SIZE{Width(rect), Height(rect)};
}
