/*
 * Draws a control's text and then restores the previous colour and font, so what is drawn next is
 * not affected.
 */
#include "DialogKit/CDUIText.h"

void CDUIText::Draw(plat::ui::DC& dc) {
  if (!IsVisible()) return;
  const plat::ui::Font previousFont = font_ != nullptr ? dc.SelectFont(*font_) : dc.GetCurrentFont();
  const plat::ui::COLORREF previousColor = dc.SetTextColor(color_);
  plat::ui::RECT rect = *GetRect();
  dc.DrawText(text_, &rect, format_);
  dc.SetTextColor(previousColor);
  dc.SelectFont(previousFont);
}
