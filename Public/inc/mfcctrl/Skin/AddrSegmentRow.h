#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plat/WinTypes.h"
#include "plat/skin/ISkinObjResBase.h"
#include "plat/skin/Skin.h"
#include "plat/skin/SkinTypes.h"

// The address bar's row of segment buttons on the window's skin form: the radio button
// "RdioFile" and its clones, laid out from left to right after the category arrow
// "ArrowRightRadio" (from the left of "AddrEditCtrl" without it), the leftmost ones hidden
// when the row would pass the right edge of "AddrEditCtrl". A button is as wide as its text
// plus its margins, the arrow zone at its right end included. GUI thread only.
class CAddrSegmentRow {
 public:
  static constexpr int kArrowZone = 13;    // the rightmost pixels of a button: its arrow
  static constexpr int kTextMargins = 30;  // a button's width beyond its text
  static constexpr int kCloseZone = 30;    // a drop list closed by a click here stays closed
  using TextWidthFn = std::function<int(const std::wstring&)>;

  CAddrSegmentRow();

  // Whether the cursor, in window's client coordinates, lies in the rightmost zone pixels
  // of rect.
  static bool CursorInRightZone(plat::HWND window, const plat::skin::DuiRect& rect, int zone);
  // After arrow's drop list closed: whether the arrow is still shown with the cursor in its
  // close zone, i.e. the click that closed the list was on the arrow itself.
  bool ClosedOnArrow(plat::HWND window, plat::skin::CtrlBase* arrow) const;

  // Finds the controls and arrow pictures; what is missing stays empty.
  void Bind(plat::skin::Skin* skin, plat::skin::ISkinObjResBase* form);
  // Where the buttons must end, the right edge of "AddrEditCtrl" as it is now; false when
  // it is not bound.
  bool UpdateAvailableWidth();
  // Measures button texts; empty: the skin's default font, as at first.
  void SetTextWidth(TextWidthFn textWidth);

  // Every button unchecked with the right-arrow looks (down arrow when checked), the
  // category arrow unchecked.
  void ResetArrows();
  // The button's checked looks become the down arrow, and it is checked.
  void MarkOpen(plat::skin::CtrlBase* button);
  void Uncheck(plat::skin::CtrlBase* control);

  // Takes the address area's current width, lays the buttons out from the first x, hides
  // them all and starts the used width anew.
  void Clear();
  // Shows button index with text, sized to it (wider by extra pixels), and fits it.
  void ShowButton(std::size_t index, const std::wstring& text, int extra);
  // A new button cloned from the template, after the last placed one, shown with text and
  // fitted; false without a template.
  bool AddButton(const std::wstring& text);
  // Places the visible buttons side by side from the first x.
  void PlaceVisibleButtons();

  std::size_t Count() const { return buttons_.size(); }
  plat::skin::CtrlBase* Button(std::size_t index) const { return buttons_[index]; }
  // The button's index, or -1.
  int IndexOf(const plat::skin::CtrlBase* control) const;
  plat::skin::CtrlBase* CategoryArrow() const { return category_; }
  plat::skin::CtrlBase* FolderIcon() const { return folderIcon_; }
  // The left edge of the first button.
  int FirstX() const { return firstX_; }
  // Both in the form's x: where the buttons must end, and where the placed ones end.
  int AvailableWidth() const { return available_; }
  int UsedWidth() const { return used_; }

 private:
  void LayoutButtons();
  void FitButton(plat::skin::CtrlBase* button);
  // Hides the leftmost visible button other than keep and moves the visible ones left by
  // its width; false when there is none.
  bool CollapseFirstVisible(const plat::skin::CtrlBase* keep);
  void SizeToText(plat::skin::CtrlBase* button, const std::wstring& text, int extra);

  TextWidthFn textWidth_;
  plat::skin::ISkinObjResBase* form_ = nullptr;
  plat::skin::CtrlBase* edit_ = nullptr;
  plat::skin::CtrlBase* template_ = nullptr;
  plat::skin::CtrlBase* category_ = nullptr;
  plat::skin::CtrlBase* folderIcon_ = nullptr;
  plat::skin::ISkinObjResBase* rightNormal_ = nullptr;
  plat::skin::ISkinObjResBase* rightHot_ = nullptr;
  plat::skin::ISkinObjResBase* down_ = nullptr;
  std::vector<plat::skin::CtrlBase*> buttons_;
  int available_ = 0;
  int used_ = 0;
  int firstX_ = 0;
  std::optional<plat::skin::DuiRect> lastPlaced_;
};
