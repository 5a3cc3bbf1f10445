#pragma once

#include <string>
#include <vector>

#include "plat/ui/Color.h"
#include "plat/ui/Dialog.h"
#include "plat/ui/Font.h"
#include "plat/ui/Image.h"

// A drawn combo box: a child window showing the selected item in a frame with an arrow;
// a click (or double click) drops the process-wide list (GetComboList) under it or closes
// it. A row chosen in the list becomes the selection and reaches the parent as
// UM_COMBO_SELCHANGE. Items are added before the window is created; at its initialisation
// the combo makes itself the list's owner and hands it its items, so the list serves the
// combo initialised last. Enter and Esc go on to the parent dialog. Destroying a combo
// destroys the list. GUI thread only.
class CComboxText : public plat::ui::Dialog {
 public:
  CComboxText();
  ~CComboxText() override;

  void AddString(const std::wstring& text);
  // A visible child of parent at rect (parent client coordinates).
  plat::BOOL Create(plat::HWND parent, const plat::ui::RECT& rect);
  // The arrow pictures: normal, under the mouse, list open. No arrow unless all three are
  // loaded.
  void SetArrowImages(const plat::ui::Image& normal, const plat::ui::Image& hover, const plat::ui::Image& dropped);

  int GetCurSel() const { return selected_; }
  // Selects the item and repaints, without telling the parent; other indexes are ignored.
  void SetCurSel(int index);
  bool IsDropped() const { return dropped_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::BOOL OnInitDialog() override;
  plat::BOOL TranslateDialogKey(const plat::MSG& msg) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonDblClk(plat::UINT flags, plat::POINT point) override;

 private:
  void Toggle();
  void DropDown();
  void OnListClosed(const int* choice);
  const plat::ui::Image* CurrentArrow() const;

  bool dropped_ = false;
  int itemHeight_ = 24;
  std::vector<std::wstring> items_;
  bool hover_ = false;
  int selected_ = 0;
  plat::ui::COLORREF activeFrame_ = plat::ui::RGB(158, 85, 222);
  plat::ui::COLORREF normalFrame_ = plat::ui::RGB(191, 191, 191);
  plat::ui::Font font_;
  plat::ui::Image arrowNormal_;
  plat::ui::Image arrowHover_;
  plat::ui::Image arrowDropped_;
  plat::HWND parent_ = nullptr;
};
