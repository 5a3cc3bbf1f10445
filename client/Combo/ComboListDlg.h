#pragma once

#include <string>
#include <vector>

#include "plat/ui/Color.h"
#include "plat/ui/Dialog.h"
#include "plat/ui/Font.h"

// The pop-up list of the drawn combo boxes, one per process (GetComboList). It shows the
// items of the combo initialised last, highlights the row under the mouse, and on a button
// release posts UM_COMBO_LIST_CLOSED with that row to its owner; losing the focus or Esc
// posts it without a row. Either way it hides. Enter chooses like a release. GUI thread only.
class CComboListDlg : public plat::ui::Dialog {
 public:
  CComboListDlg();
  ~CComboListDlg() override;

  // A hidden pop-up without parent.
  plat::BOOL Create();

  void SetOwner(plat::HWND owner) { owner_ = owner; }
  plat::HWND Owner() const { return owner_; }
  void SetItems(std::vector<std::wstring> items) { items_ = std::move(items); }
  int ItemCount() const { return static_cast<int>(items_.size()); }
  void SetItemHeight(int height) { itemHeight_ = height; }
  int ItemHeight() const { return itemHeight_; }
  void ResetHotItem() { hotItem_ = -1; }
  int HotItem() const { return hotItem_; }

 protected:
  void OnPaint(plat::ui::DC& dc) override;
  void OnKillFocus(plat::HWND newFocus) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // Posts the result to a live owner while the list shows, then hides the list.
  void Close(const int* choice);
  void PaintRow(plat::ui::DC& dc, const plat::ui::RECT& client, int index);

  int itemHeight_ = 21;
  plat::ui::COLORREF highlight_ = plat::ui::RGB(201, 224, 253);
  int hotItem_ = -1;
  std::vector<std::wstring> items_;
  plat::HWND owner_ = nullptr;
  plat::ui::Font font_;
};

// The process-wide list, made on the first call (hidden); every call clears its hot row.
CComboListDlg* GetComboList();
// Destroys and deletes the list; the next GetComboList makes a new one.
void DestroyComboList();
