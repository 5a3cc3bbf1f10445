#pragma once

#include <string>

#include "plat/ui/Color.h"
#include "plat/ui/Window.h"

// A drawn static control (a child window) that paints itself in one of three ways, chosen
// at every paint from its fields, which the owner sets before showing it:
//   picture  m_strPictureFile, once trimmed of blanks, is not empty: that picture at (0, 0)
//            at its own size, nothing else (the field keeps the trimmed value);
//   bitmap   m_bBitmapMode: the picture of m_strBitmapFile; the control takes its size
//            (position kept); nothing when it cannot be read;
//   text     the window text in "微软雅黑" of m_nFontHeight (cell height), centred
//            vertically, on m_clrBack (or transparent), after the first icon (toggle set)
//            or the second (toggle clear) when m_bIconMode.
// A left-button release swaps m_bToggle and repaints. Files are read at each paint.
// GUI thread only.
class CStaticEx : public plat::ui::Window {
 public:
  CStaticEx() = default;
  ~CStaticEx() override;

  // Creates the control as a visible child of parent at rect with the window text.
  plat::BOOL Create(plat::HWND parent, const plat::ui::RECT& rect, const std::wstring& text);

  plat::ui::COLORREF m_clrText = plat::ui::RGB(0, 0, 0);
  plat::ui::COLORREF m_clrBack = plat::ui::RGB(243, 243, 243);
  int m_nFontHeight = 20;
  bool m_bTransparent = false;
  bool m_bBitmapMode = false;
  bool m_bUnderline = false;
  std::wstring m_strBitmapFile;
  bool m_bIconMode = false;
  std::wstring m_strIconFirst;
  std::wstring m_strIconSecond;
  bool m_bToggle = false;
  std::wstring m_strPictureFile;

 protected:
  void OnPaint(plat::ui::DC& dc) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;

 private:
  bool PictureMode();
  void PaintPicture(plat::ui::DC& dc) const;
  void PaintBitmap(plat::ui::DC& dc);
  void PaintText(plat::ui::DC& dc) const;
  void PaintBackground(plat::ui::DC& dc, const plat::ui::RECT& client) const;
  int PaintIcon(plat::ui::DC& dc) const;
};
