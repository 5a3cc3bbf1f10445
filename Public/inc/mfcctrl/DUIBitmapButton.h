#pragma once

#include <string>

#include "mfcctrl/DUIBase.h"
#include "plat/ui/Color.h"
#include "plat/ui/Font.h"
#include "plat/ui/Image.h"

// A drawn button: a picture per state (normal, hover, pressed, disabled; "_n", "_o", "_p"
// files by habit) or one horizontal strip of equal cells, and an optional one-line text
// centred on it. Owners fill the public fields directly; the pictures are the button's
// own and go with ReleaseImages or the button.
class CDUIBitmapButton : public CDUIBase {
 public:
  CDUIBitmapButton();  // kind 1
  ~CDUIBitmapButton() override = default;

  // Also sends UM_DUI_TOOLTIP (1, tooltip text) to the owner when there is a tooltip text.
  void OnMouseEnter() override;
  // Also sends UM_DUI_TOOLTIP (0, 0) to the owner.
  void OnMouseLeave() override;
  // Separate pictures: the disabled, pressed or hover picture when in that state and
  // present, else the normal one, drawn in three slices with caps of 10. Strip: cell 3
  // disabled, 2 pressed, 1 hover, 0 normal of the normal picture, stretched over the
  // rectangle. Then the text in the normal colour (the disabled one when disabled).
  void Draw(plat::ui::DC& dc) override;
  void ReleaseImages() override;

  // Loads folder + baseName + "_n.png", "_o.png", "_p.png" as the normal, hover and pressed
  // pictures (file names without case); a file that cannot be read leaves its picture
  // empty. true when all three were read.
  bool LoadStateImages(const std::wstring& folder, const std::wstring& baseName);

  // Text y 0 centres the text in the rectangle; another value puts its top at that y, its
  // left at (rectangle width - text width) / 2, both in owner coordinates.
  void SetText(const std::wstring& text, int textY = 0) {
    text_ = text;
    textY_ = textY;
  }
  void SetToolTip(const std::wstring& text) { m_strToolTip = text; }

  plat::ui::Image m_imgNormal;
  plat::ui::Image m_imgHover;
  plat::ui::Image m_imgPressed;
  plat::ui::Image m_imgDisabled;
  // Drawing reads only the normal and the disabled colour.
  plat::ui::COLORREF m_clrNormal = plat::ui::RGB(54, 54, 54);
  plat::ui::COLORREF m_clrHover = plat::ui::RGB(54, 54, 54);
  plat::ui::COLORREF m_clrPressed = plat::ui::RGB(54, 54, 54);
  plat::ui::COLORREF m_clrDisabled = plat::ui::RGB(186, 186, 186);
  plat::ui::LOGFONT m_font;  // -12, "微软雅黑"
  int m_nStripWidth = 0;     // cell width of a strip; 0: separate pictures
  std::wstring m_strToolTip;

 private:
  const plat::ui::Image& StateImage() const;
  int StateIndex() const;
  void DrawPicture(plat::ui::DC& dc) const;
  void DrawLabel(plat::ui::DC& dc) const;

  std::wstring text_;
  int textY_ = 0;
};
