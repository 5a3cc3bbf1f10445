#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Menu/MenuHost.h"
#include "Menu/MenuItem.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// A menu's width: the horizontal margin and the larger of the row width the skin gives (with
// the extra width) and what the widest row's text needs, never below the 40-pixel tail.
int MenuWidth(int hMargin, int rowWidth, int textNeed);

// Messages of the pop-up menus.
inline constexpr plat::UINT WM_MENU_CLICK = 1027;   // wParam: the clicked id, lParam: the row index
inline constexpr plat::UINT WM_MENU_QUERY = 1028;   // answers -1 for wParam 0, else 0
inline constexpr plat::UINT WM_MENU_CLOSED = 1033;  // sent to the parent when the chain closes
inline constexpr plat::UINT_PTR kSubMenuTimer = 5001;
inline constexpr int kAutoShutdownItemId = 102;

// A skinned pop-up menu: a borderless pop-up hosting the skin form "MenuDemoDUI" (kind
// non-zero) or "MenuDemoNoTopDUI" (kind 0), whose list shows one row per item. Hovering a
// row with sub-items opens a child menu after 200 ms; clicking a row posts WM_MENU_CLICK
// to the notify window (else the parent menu) and closes the whole chain, except the
// auto-shutdown item, which toggles the host's flag and keeps the menu open. Deactivation
// of the application, Esc and a press outside the menus close the chain (the menus are the
// layer's pop-up menus: the shown one holds the pointer and the keyboard). The sub-menu is
// owned by its menu. GUI thread only; the host outlives the menu.
class CMenuDlg : public plat::ui::Dialog {
 public:
  CMenuDlg(IMenuHost& host, plat::HWND parent, int kind);
  ~CMenuDlg() override;

  // Creates the hidden window; FALSE when the skin or a control of the form is missing.
  plat::BOOL Create(plat::DWORD exStyle);

  void SetItems(const std::vector<MenuItem>& items);
  void ShowItems(plat::POINT point, const std::vector<MenuItem>& items);
  // Sizes, places (opening above / left of the point near the work area's edges) and shows.
  void Show(plat::POINT point);
  void SetItemHeight(int height);
  void SetWidth(int width) { width_ = width; }
  void SetSubMenuWidth(int width);
  // Rows x item height + the vertical margin (the list stacks its rows at one height).
  int GetNaturalHeight() const;
  int GetWidth() const { return width_; }
  // Pixels taken from what the widest text needs (the text, the name's offset and the room
  // right of it), and added to the skin's row width (sub-menus: 25 and -93); the menu is as
  // wide as the larger of the two (MenuWidth), so that every text fits.
  void SetTextWidthReduction(int pixels) { textReduction_ = pixels; }
  void SetExtraWidth(int pixels) { extraWidth_ = pixels; }
  void SetNotifyWindow(plat::HWND window) { notify_ = window; }

  // By-id operations on the own items; false when the id is not found. Changes are shown
  // at the next Show, except enabling, which updates the shown row at once.
  bool ModifyItem(const MenuItem& item, MenuItemOp op, int key);
  bool FindItem(int id, MenuItem* out);
  bool SetItemText(int id, const std::wstring& text);
  bool SetNewBadge(int id, bool on);
  bool SetSubItems(int id, const std::vector<MenuItem>& subItems);
  bool EnableItem(int id, bool enable);
  bool SetUserValue(int id, int value);

  // Shows the "stcOK" sign on the row at index and hides it on every other row.
  void FlagRow(int index);

  bool IsVisible() const { return shown_; }
  // The element of the shown row at index; nullptr out of range or without a window.
  plat::skin::ISkinObjResBase* Row(int index);
  CMenuDlg* SubMenu() const { return sub_.get(); }
  int Kind() const { return kind_; }
  const std::vector<MenuItem>& Items() const { return items_; }
  // Hides this menu, its sub-menus and its parent menus; tells a live parent window.
  void CloseChain();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnCancel() override;
  void OnOK() override;
  plat::BOOL TranslateDialogKey(const plat::MSG& msg) override;

 private:
  // Fills the list and sets the width (MenuWidth) from the row template and the texts. The
  // rows the list has are filled anew where the item at their place is of their kind (a
  // row or a separator); only the others are made from the templates, and rows past the
  // items dropped. The form keeps a handle of every element it ever made until it goes, so
  // a menu made anew at every showing grew by its rows' handles each time.
  void BuildRows();
  // Makes the row at index one of that kind: kept when it is, replaced when it is not,
  // appended when the list ends before it.
  void PlaceRow(int index, bool separator);
  // Measured on the template's name, as the template made it.
  int RowTextNeed(plat::skin::CtrlBase* templateName, const std::wstring& text) const;
  void FillRow(int index, const MenuItem& item);
  void EnsureSubMenu();
  void OnListEvent(const plat::skin::DuiListEvent& event);
  void OnHover(int index);
  void OnClick(int index, const std::wstring& control);
  void OnForwardedClick(plat::WPARAM id, plat::LPARAM index);
  void OpenSubMenu();
  void HideDown();
  plat::skin::CtrlBase* RowControl(int index, const std::wstring& name);
  CMenuDlg* ParentMenu() const;

  IMenuHost& host_;
  plat::HWND parent_;
  int kind_;
  std::unique_ptr<CMenuDlg> sub_;
  plat::HWND notify_ = nullptr;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* list_ = nullptr;
  plat::skin::CtrlBase* background_ = nullptr;
  plat::skin::CtrlBase* inner_ = nullptr;
  plat::skin::CtrlBase* rowTemplate_ = nullptr;
  plat::skin::CtrlBase* separatorTemplate_ = nullptr;
  int vMargin_ = 0;
  int hMargin_ = 0;
  std::vector<MenuItem> items_;
  std::vector<bool> rowKinds_;  // of the list's rows: true for a separator
  int itemHeight_ = 21;
  int width_ = 0;
  int textReduction_ = 2;
  int extraWidth_ = 0;
  int hoveredRow_ = -1;
  bool shown_ = false;
  bool dirty_ = false;
};
