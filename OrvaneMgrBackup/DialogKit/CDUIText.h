#pragma once

#include <string>

#include "mfcctrl/DUIBase.h"
#include "plat/ui/Color.h"
#include "plat/ui/Font.h"

// A drawn text of a dialog's control list: its text in its rectangle with DrawText flags,
// font and colour. It never shows a hover state and, having no owner, reports no click.
// The font belongs to the dialog and outlives the control. Owner's GUI thread.
class CDUIText final : public CDUIBase {
 public:
  void Draw(plat::ui::DC& dc) override;
  void OnMouseMove(int, int) override {}
  void SetText(const std::wstring& text, plat::UINT format) {
    text_ = text;
    format_ = format;
  }
  void SetFont(const plat::ui::Font* font) { font_ = font; }
  void SetTextColor(plat::ui::COLORREF color) { color_ = color; }
  const std::wstring& Text() const { return text_; }

 private:
  std::wstring text_;
  plat::UINT format_ = 0;
  plat::ui::COLORREF color_ = 0;
  const plat::ui::Font* font_ = nullptr;
};
