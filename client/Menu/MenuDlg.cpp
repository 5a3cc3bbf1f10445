/*
 * Shows a pop-up menu as a skinned list and reports the chosen row to a window. SetItems rebuilds
 * the rows at once, while edits to texts, badges and sub-items mark the menu dirty until the next
 * Show. A hover starts a timer that opens the sub-menu, another CMenuDlg whose parent window is
 * this menu. A click is posted as WM_MENU_CLICK, and a menu that gets one from its sub-menu passes
 * it on to its notify_ window. Closing climbs the same parent links up to the outermost menu.
 */
#include "Menu/MenuDlg.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <algorithm>

#include "Menu/MenuCreator.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr plat::UINT kSubMenuDelayMs = 200;
constexpr plat::UINT kWmHelp = 0x0053;
// Both values make a sub-menu narrower than a top menu with the same rows: 25 comes off the width
// its text needs, 93 off the template row's width.
constexpr int kSubTextReduction = 25;
constexpr int kSubExtraWidth = -93;
// Room right of the text of a row: the check box, the "new" logo and the arrow.
constexpr int kMinTail = 40;

int TextWidth(const std::wstring& text) {
  QFont font;
  // The menu's width and the place of the "new" logo both rest on this 12 pixel measure.
  font.setPixelSize(12);
  return QFontMetrics(font).horizontalAdvance(QString::fromStdWString(text));
}

void ShowControl(CtrlBase* control, bool visible) {
  if (control != nullptr) DuiSelect(control)->SetVisible(visible ? DUI_TRUE : DUI_FALSE);
}

}  // namespace

CMenuDlg::CMenuDlg(IMenuHost& host, plat::HWND parent, int kind) : host_(host), parent_(parent), kind_(kind) {}

CMenuDlg::~CMenuDlg() {
  // The sub-menu's window has this one as its parent, so it goes first.
  sub_.reset();
  DestroyWindow();
}

plat::BOOL CMenuDlg::Create(plat::DWORD exStyle) {
  // Created with an empty rectangle; Show gives the window its place and size.
  return CreateEx(exStyle | plat::ui::WS_EX_POPUPMENU, L"#32770", L"MenuDlg", plat::ui::WS_POPUP,
                  plat::ui::RECT{0, 0, 0, 0}, parent_);
}

// A press outside the menus reaches the menu as WM_CLOSE and closes the chain.
void CMenuDlg::OnCancel() { CloseChain(); }

// Esc closes the innermost open menu only: a sub-menu open from this one, else this one,
// whose parent menu stays open and takes the keys again; the last Esc closes the chain.
plat::BOOL CMenuDlg::TranslateDialogKey(const plat::MSG& msg) {
  if (msg.message != plat::WM_KEYDOWN || msg.wParam != plat::ui::VK_ESCAPE) return Dialog::TranslateDialogKey(msg);
  if (sub_ && sub_->IsVisible()) {
    sub_->HideDown();
  } else if (ParentMenu() != nullptr) {
    HideDown();
  } else {
    CloseChain();
  }
  return plat::TRUE;
}

// Enter chooses nothing.
void CMenuDlg::OnOK() {}

// Finds the controls that the other methods rely on. If one is missing the result is -1, creation
// fails and the caller drops the object.
int CMenuDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  // Sub-menus are created with kind 0 and so take the second form.
  form_ = DuiGetResObject(host_.SkinObject(), kind_ != 0 ? L"MenuDemoDUI" : L"MenuDemoNoTopDUI", GetSafeHwnd());
  if (form_ == nullptr) return -1;
  list_ = DuiGetControl(form_, L"lstvMenu", true);
  background_ = DuiGetControl(form_, L"frmbg", true);
  inner_ = DuiGetControl(form_, L"frmfgInner", true);
  rowTemplate_ = DuiGetControl(form_, L"frmItemModel", true);
  separatorTemplate_ = DuiGetControl(form_, L"frmSeperator", true);
  if (list_ == nullptr || background_ == nullptr || inner_ == nullptr || rowTemplate_ == nullptr ||
      separatorTemplate_ == nullptr) {
    form_ = nullptr;
    return -1;
  }
  const DuiRect outer = DuiSelect(background_)->GetLayout();
  const DuiRect innerRect = DuiSelect(inner_)->GetLayout();
  // What the frame adds around the rows: an outer 200 by 120 with an inner 190 by 108 gives
  // hMargin_ 10 and vMargin_ 12.
  vMargin_ = outer.Height() - innerRect.Height();
  hMargin_ = outer.Width() - innerRect.Width();
  DuiSelect(list_)->ListSetRowHeight(itemHeight_);
  return 0;
}

void CMenuDlg::OnDestroy() {
  plat::KillTimer(GetSafeHwnd(), kSubMenuTimer);
  sub_.reset();
  form_ = nullptr;
  // The null list makes BuildRows, Row and FlagRow return early once the skin is gone.
  list_ = background_ = inner_ = rowTemplate_ = separatorTemplate_ = nullptr;
  // rowKinds_ mirrors the list's rows, so it must be emptied along with them.
  rowKinds_.clear();
  shown_ = false;
  Dialog::OnDestroy();
}

plat::LRESULT CMenuDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_DUI_LISTEVENT:
      if (wParam != 0) OnListEvent(*reinterpret_cast<const DuiListEvent*>(wParam));
      return 0;
    case WM_MENU_CLICK:
      OnForwardedClick(wParam, lParam);
      return 0;
    case WM_MENU_QUERY:
      return wParam == 0 ? -1 : 0;
    case plat::WM_ACTIVATEAPP:
      // A zero parameter means that the application lost activation, so the menus close with it.
      if (wParam == 0) CloseChain();
      return 0;
    case kWmHelp:
      // Help requests end here as handled and do not reach Dialog.
      return plat::TRUE;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

void CMenuDlg::SetItems(const std::vector<MenuItem>& items) {
  items_ = items;
  BuildRows();
}

void CMenuDlg::ShowItems(plat::POINT point, const std::vector<MenuItem>& items) {
  SetItems(items);
  Show(point);
}

void CMenuDlg::SetItemHeight(int height) {
  itemHeight_ = height;
  if (list_ != nullptr) DuiSelect(list_)->ListSetRowHeight(height);
  // A sub-menu made later copies the height in EnsureSubMenu.
  if (sub_) sub_->SetItemHeight(height);
}

void CMenuDlg::SetSubMenuWidth(int width) {
  if (sub_) sub_->SetWidth(width);
}

// Separators count as full rows: five items of height 24 with a margin of 12 give 132.
int CMenuDlg::GetNaturalHeight() const { return static_cast<int>(items_.size()) * itemHeight_ + vMargin_; }

// Brings the list in line with items_ while reusing rows: PlaceRow settles a row's kind, FillRow
// its content, and the loop at the end drops the surplus. The width is computed last, from the
// widest text.
void CMenuDlg::BuildRows() {
  dirty_ = false;
  if (list_ == nullptr) return;
  // Widths are measured on the template, since FillRow resizes the name control of the real rows.
  CtrlBase* templateName = DuiGetControl(DuiSelect(rowTemplate_)->Element(), L"stcName", true);
  int textNeed = 0;  // the widest row's text with the room the row keeps around it
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const MenuItem& item = items_[i];
    const int index = static_cast<int>(i);
    PlaceRow(index, item.type != 0);
    if (item.type != 0) continue;
    if (templateName != nullptr) textNeed = std::max(textNeed, RowTextNeed(templateName, item.text));
    FillRow(index, item);
  }
  // Deletes from the end, so the other indexes do not move: going from 6 items to 4 removes row 5,
  // then row 4.
  while (rowKinds_.size() > items_.size()) {
    DuiSelect(list_)->ListDeleteRow(static_cast<int>(rowKinds_.size()) - 1);
    rowKinds_.pop_back();
  }
  width_ = MenuWidth(hMargin_, DuiSelect(rowTemplate_)->GetLayout().Width() + extraWidth_, textNeed);
}

// Keeps a row whose kind already fits; one of the other kind is replaced at the same index. The
// index may be at most one past the last row, which BuildRows ensures by counting up from 0.
void CMenuDlg::PlaceRow(int index, bool separator) {
  const auto at = static_cast<std::size_t>(index);
  if (at < rowKinds_.size() && rowKinds_[at] == separator) return;
  if (at < rowKinds_.size()) DuiSelect(list_)->ListDeleteRow(index);
  ISkinObjResBase* model = DuiSelect(separator ? separatorTemplate_ : rowTemplate_)->Element();
  IDUIControlBase* list = DuiSelect(list_);
  // New rows are built from the list's current template, so this must come before the insert.
  list->ListSetTemplate(model);
  list->ListInsertRow(index, L"");
  if (at < rowKinds_.size()) {
    rowKinds_[at] = separator;
  } else {
    rowKinds_.push_back(separator);
  }
}

// The name's offset, its text and the room the template keeps right of the name (the check
// box, the "new" logo and the arrow, at least kMinTail), less the text width reduction.
int CMenuDlg::RowTextNeed(CtrlBase* templateName, const std::wstring& text) const {
  const DuiRect name = DuiSelect(templateName)->GetLayout();
  // With the name at 30 to 100 in a template 160 wide, the tail is 60. A text of 120 then needs 30
  // + 120 + 60 = 210, or 185 in a sub-menu.
  const int tail = std::max(kMinTail, DuiSelect(rowTemplate_)->GetLayout().Width() - name.right);
  return name.left + TextWidth(text) + tail - textReduction_;
}

// The widest need wins: a sub-menu with margin 10, row width 160 - 93 = 67 and text need 185 gets
// 10 + 185 = 195.
int MenuWidth(int hMargin, int rowWidth, int textNeed) { return hMargin + std::max({rowWidth, textNeed, kMinTail}); }

ISkinObjResBase* CMenuDlg::Row(int index) { return list_ == nullptr ? nullptr : DuiSelect(list_)->ListRow(index); }

CtrlBase* CMenuDlg::RowControl(int index, const std::wstring& name) {
  ISkinObjResBase* row = Row(index);
  return row == nullptr ? nullptr : DuiGetControl(row, name, true);
}

// Sets the optional parts both ways, shown or hidden, because a reused row may still show those of
// another item. A control that the skin lacks is skipped.
void CMenuDlg::FillRow(int index, const MenuItem& item) {
  if (CtrlBase* name = RowControl(index, L"stcName")) {
    DuiSetControlText(name, item.text);
    DuiRect layout = DuiSelect(name)->GetLayout();
    layout.SetWidth(TextWidth(item.text) + 10);  // the "new" logo starts 8 pixels before the end
    DuiSelect(name)->SetLayout(layout);
    if (CtrlBase* badge = RowControl(index, L"NewFuncLogo")) {
      ShowControl(badge, item.newBadge != 0);
      // For a name starting at 30 with a text of 60, the name ends at 100 and the logo spans 92 to
      // 123.
      DuiSelect(badge)->SetLayout(DuiRect{layout.right - 8, layout.top + 4, layout.right - 8 + 31, layout.top + 4 + 11});
    }
  }
  if (CtrlBase* check = RowControl(index, L"AutoShutDownCheck")) {
    const bool autoShutdown = item.id == kAutoShutdownItemId;
    ShowControl(check, autoShutdown);
    // The host holds the setting; the box merely mirrors it at each fill.
    if (autoShutdown) DuiSelect(check)->SetCheck(host_.GetAutoShutdown() ? DUI_TRUE : DUI_FALSE);
  }
  if (CtrlBase* icon = RowControl(index, L"MenuIcon")) {
    ShowControl(icon, item.image != nullptr);
    DuiSelect(icon)->SetPicture(item.image);
  }
  ShowControl(RowControl(index, L"UIFormLine"), item.lineBelow != 0);
  // Each fill clears the mark, so after a rebuild FlagRow has to be called again.
  ShowControl(RowControl(index, L"stcOK"), false);
  ShowControl(RowControl(index, L"stcSubMenuIcon"), !item.subItems.empty());
  if (!item.subItems.empty()) EnsureSubMenu();
  if (CtrlBase* row = _GetCtrlBase(DuiSelect(list_)->ListRow(index))) {
    DuiSelect(row)->SetEnabled(item.enabled != 0 ? DUI_TRUE : DUI_FALSE);
  }
}

// Creates the one hidden sub-menu that the rows share; OpenSubMenu loads it with the hovered row's
// items. If creation fails, sub_ stays null and the hover timer opens nothing.
void CMenuDlg::EnsureSubMenu() {
  if (sub_) return;
  auto sub = std::make_unique<CMenuDlg>(host_, GetSafeHwnd(), 0);
  sub->SetTextWidthReduction(kSubTextReduction);
  sub->SetExtraWidth(kSubExtraWidth);
  sub->itemHeight_ = itemHeight_;
  if (sub->Create(plat::ui::WS_EX_TOOLWINDOW | plat::ui::WS_EX_TOPMOST)) sub_ = std::move(sub);
}

void CMenuDlg::Show(plat::POINT point) {
  // Pending edits go into the rows first, because the width used below comes from the rebuild.
  if (dirty_) BuildRows();
  if (sub_) sub_->HideDown();
  const int height = GetNaturalHeight();
  int x = point.x;
  int y = point.y;
  // Only a top menu flips to the other side of the point: with the work area ending at 1000, y 950
  // and height 132 it opens at 818. A sub-menu was already placed by OpenSubMenu.
  if (ParentMenu() == nullptr) {
    const plat::ui::RECT work = host_.WorkArea();
    if (y + height > work.bottom) y -= height;
    if (x + width_ > work.right) x -= width_;
  }
  // Shown without activation, so the window that has the focus keeps it.
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_TOPMOST, x, y, width_, height,
                         plat::ui::SWP_SHOWWINDOW | plat::ui::SWP_NOACTIVATE);
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_SHOWNOACTIVATE);
  if (list_ != nullptr) DuiSelect(list_)->ListSetHighlight(-1);
  shown_ = true;
}

// The cast tells a parent menu from an ordinary owner window; null marks the outermost menu.
CMenuDlg* CMenuDlg::ParentMenu() const {
  if (parent_ == nullptr) return nullptr;
  return dynamic_cast<CMenuDlg*>(plat::ui::Window::FromHandle(parent_));
}

void CMenuDlg::OnListEvent(const DuiListEvent& event) {
  // Guards the items_ index that both handlers use without a check of their own.
  if (event.index < 0 || event.index >= static_cast<int>(items_.size())) return;
  if (event.code == DUI_LIST_HOVER) OnHover(event.index);
  if (event.code == DUI_LIST_CLICK) OnClick(event.index, event.name);
}

void CMenuDlg::OnHover(int index) {
  DuiSelect(list_)->ListSetHighlight(index);
  if (index != hoveredRow_ && sub_ && sub_->IsVisible()) sub_->HideDown();
  // Stays -1 for a row without sub-items, so a timer still pending from an earlier row opens
  // nothing.
  hoveredRow_ = -1;
  if (items_[static_cast<std::size_t>(index)].subItems.empty()) return;
  hoveredRow_ = index;
  // Setting the same id again restarts the 200 ms, so sweeping over the rows does not open a
  // sub-menu for each.
  plat::SetTimer(GetSafeHwnd(), kSubMenuTimer, kSubMenuDelayMs);
}

void CMenuDlg::OnTimer(plat::UINT_PTR id) {
  if (id != kSubMenuTimer) {
    Dialog::OnTimer(id);
    return;
  }
  // Killed at the first tick, as the timer would otherwise repeat.
  plat::KillTimer(GetSafeHwnd(), kSubMenuTimer);
  if (hoveredRow_ >= 0 && sub_) OpenSubMenu();
  hoveredRow_ = -1;
}

void CMenuDlg::OpenSubMenu() {
  const MenuItem& item = items_[static_cast<std::size_t>(hoveredRow_)];
  if (item.subItems.empty()) {
    sub_->HideDown();
    return;
  }
  plat::ui::RECT own{};
  plat::ui::GetWindowRect(GetSafeHwnd(), &own);
  CtrlBase* row = _GetCtrlBase(DuiSelect(list_)->ListRow(hoveredRow_));
  // The row's rectangle is relative to the window, so the window's top is added to get a screen
  // position.
  const int rowTop = own.top + (row != nullptr ? DuiSelect(row)->GetRect().top : 0);
  // Must come before the size queries below, since it rebuilds the rows and the width.
  sub_->SetItems(item.subItems);
  const int subHeight = sub_->GetNaturalHeight();
  // Beside this menu, only the frames overlapping: neither the rows' icons (left) nor their
  // arrows (right) go under the sub-menu, whichever side it opens on.
  const int overlap = hMargin_ / 2;
  const plat::ui::RECT work = host_.WorkArea();
  int x = own.right - overlap;
  // For a menu from 500 to 700, an overlap of 5 and a sub-menu 195 wide, x is 695 and the end 890.
  // If the work area ends at 800, x becomes 500 + 5 - 195 = 310.
  if (x + sub_->GetWidth() > work.right) x = own.left + overlap - sub_->GetWidth();
  int y = rowTop + 10;
  // A sub-menu that is too low slides up to end at the work area's edge; it does not flip as a top
  // menu does.
  if (y + subHeight > work.bottom) y = work.bottom - subHeight;
  sub_->Show(plat::POINT{x, y});
}

void CMenuDlg::OnClick(int index, const std::wstring& control) {
  const MenuItem& item = items_[static_cast<std::size_t>(index)];
  // Separators and disabled rows do not change the last clicked id either.
  if (item.type != 0 || item.enabled == 0) return;
  const int id = item.id;
  MenuCreator::SetLastClickedId(id);
  // A row with sub-items only records its id: nothing is posted and the menu stays open.
  if (!item.subItems.empty()) return;
  if (id == kAutoShutdownItemId) {
    CtrlBase* check = RowControl(index, L"AutoShutDownCheck");
    // A click on the box itself is left to the box; toggling it here as well would undo the
    // change.
    if (check != nullptr && control != L"AutoShutDownCheck") {
      IDUIControlBase* box = DuiSelect(check);
      box->SetCheck(box->GetCheck() != 0 ? DUI_FALSE : DUI_TRUE);
    }
    host_.SetAutoShutdown(!host_.GetAutoShutdown());
  }
  // A live notify_ window comes first. Without one, a sub-menu's click goes to its parent menu,
  // which handles it in OnForwardedClick.
  const plat::HWND target = plat::IsWindow(notify_) ? notify_ : parent_;
  if (plat::IsWindow(target)) plat::PostMessage(target, WM_MENU_CLICK, static_cast<plat::WPARAM>(id), index);
  // The auto-shutdown row works as a switch and leaves the menu open.
  if (id != kAutoShutdownItemId) CloseChain();
}

// Takes a click posted by the sub-menu. The chain closes only for a known id without sub-items,
// but the click goes on to notify_ in either case.
void CMenuDlg::OnForwardedClick(plat::WPARAM id, plat::LPARAM index) {
  MenuItem found;
  if (FindItem(static_cast<int>(id), &found) && found.subItems.empty()) CloseChain();
  if (plat::IsWindow(notify_)) plat::PostMessage(notify_, WM_MENU_CLICK, id, index);
}

void CMenuDlg::HideDown() {
  hoveredRow_ = -1;
  // A timer left running could open the sub-menu of a hidden menu.
  plat::KillTimer(GetSafeHwnd(), kSubMenuTimer);
  if (sub_ && sub_->IsVisible()) sub_->HideDown();
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
  shown_ = false;
}

// Hides this menu and any sub-menu below it, then climbs to the parent menu. The notice is sent
// after the climb, so the outermost owner hears of the closing first. Without a live parent window
// it ends after the hiding.
void CMenuDlg::CloseChain() {
  HideDown();
  if (!plat::IsWindow(parent_)) return;
  if (CMenuDlg* parent = ParentMenu()) parent->CloseChain();
  plat::SendMessage(parent_, WM_MENU_CLOSED, 0, 0);
}

// Marks one row and clears the others; an index such as -1 clears them all.
void CMenuDlg::FlagRow(int index) {
  if (list_ == nullptr) return;
  const int rows = DuiSelect(list_)->ListCount();
  for (int i = 0; i < rows; ++i) ShowControl(RowControl(i, L"stcOK"), i == index);
}

bool CMenuDlg::ModifyItem(const MenuItem& item, MenuItemOp op, int key) {
  const bool done = ModifyMenuItem(items_, item, op, key);
  // A failed change must not cancel the rebuild that an earlier one asked for.
  dirty_ = dirty_ || done;
  return done;
}

// Copies the item, so later edits do not reach the caller's copy. out may be null to test for the
// id alone, and stays untouched when nothing is found.
bool CMenuDlg::FindItem(int id, MenuItem* out) {
  const MenuItem* found = FindMenuItem(items_, id);
  if (found != nullptr && out != nullptr) *out = *found;
  return found != nullptr;
}

bool CMenuDlg::SetItemText(int id, const std::wstring& text) {
  MenuItem* item = FindMenuItem(items_, id);
  if (item == nullptr) return false;
  item->text = text;
  dirty_ = true;
  return true;
}

bool CMenuDlg::SetNewBadge(int id, bool on) {
  MenuItem* item = FindMenuItem(items_, id);
  if (item == nullptr) return false;
  item->newBadge = on ? 1 : 0;
  dirty_ = true;
  return true;
}

bool CMenuDlg::SetSubItems(int id, const std::vector<MenuItem>& subItems) {
  MenuItem* item = FindMenuItem(items_, id);
  if (item == nullptr) return false;
  // OpenSubMenu reads the new list directly, while the row's arrow waits for the rebuild.
  item->subItems = subItems;
  dirty_ = true;
  return true;
}

bool CMenuDlg::SetUserValue(int id, int value) {
  MenuItem* item = FindMenuItem(items_, id);
  if (item == nullptr) return false;
  // No rebuild is asked for, since FillRow does not show this value.
  item->userValue = value;
  return true;
}

// Changes the row at once and so does not mark the menu dirty. An id that is not among this menu's
// own rows gets only its stored flag changed.
bool CMenuDlg::EnableItem(int id, bool enable) {
  MenuItem* item = FindMenuItem(items_, id);
  if (item == nullptr) return false;
  item->enabled = enable ? 1 : 0;
  if (list_ == nullptr) return true;
  // Both limits are needed, since the list can hold fewer rows than items_ while an edit waits for
  // its rebuild.
  for (int i = 0; i < static_cast<int>(items_.size()) && i < DuiSelect(list_)->ListCount(); ++i) {
    if (items_[static_cast<std::size_t>(i)].id != id) continue;
    if (CtrlBase* row = _GetCtrlBase(DuiSelect(list_)->ListRow(i))) {
      DuiSelect(row)->SetEnabled(enable ? DUI_TRUE : DUI_FALSE);
    }
  }
  return true;
}
