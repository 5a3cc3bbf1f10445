/*
 * Keeps a selection and two flags, dropped_ and hover_, from which painting picks the frame colour
 * and arrow. Mouse presses go through Toggle, which opens the shared list or hides it; the list
 * reports back with UM_COMBO_LIST_CLOSED, and OnListClosed takes over a valid row and posts it to
 * the parent. State is changed before ComboRepaint is called, because the paint runs at once and
 * reads it.
 */
#include "Combo/ComboxText.h"

#include "Combo/ComboListDlg.h"
#include "Combo/ComboMessages.h"
#include "Combo/ComboPaint.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/DC.h"
#include "plat/ui/GdiObjects.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

constexpr plat::DWORD kHoverMs = 10;

}  // namespace

CComboxText::CComboxText() : font_(L"微软雅黑", 20, FW_NORMAL) {}

CComboxText::~CComboxText() {
  // The window goes first, while the members its handlers use still exist.
  DestroyWindow();
  DestroyComboList();
}

void CComboxText::AddString(const std::wstring& text) { items_.push_back(text); }

plat::BOOL CComboxText::Create(plat::HWND parent, const RECT& rect) {
  parent_ = parent;
  return CreateEx(0, L"#32770", L"", WS_CHILD | WS_VISIBLE, rect, parent);
}

void CComboxText::SetCurSel(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  selected_ = index;
  if (plat::IsWindow(GetSafeHwnd())) ComboRepaint(GetSafeHwnd());
}

void CComboxText::SetArrowImages(const Image& normal, const Image& hover, const Image& dropped) {
  arrowNormal_ = normal;
  arrowHover_ = hover;
  arrowDropped_ = dropped;
}

plat::LRESULT CComboxText::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == UM_COMBO_LIST_CLOSED) {
    OnListClosed(reinterpret_cast<const int*>(lParam));
    return 0;
  }
  if (message == plat::WM_MOUSEHOVER) {
    ComboRepaint(GetSafeHwnd());
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

plat::BOOL CComboxText::OnInitDialog() {
  Dialog::OnInitDialog();
  CComboListDlg* list = GetComboList();
  list->SetOwner(GetSafeHwnd());
  list->SetItems(items_);
  list->SetItemHeight(itemHeight_);
  return plat::TRUE;
}

// The combo is a control of its parent dialog: Enter and Esc are the parent's.
plat::BOOL CComboxText::TranslateDialogKey(const plat::MSG&) { return plat::FALSE; }

void CComboxText::OnPaint(DC& dc) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(client, kComboBackground);
  dc.FrameRect(client, CreateSolidBrush(hover_ || dropped_ ? activeFrame_ : normalFrame_));
  if (const Image* arrow = CurrentArrow()) dc.DrawImage(*arrow, client.right - 19, client.top + 8);
  // selected_ starts at 0, so the first item shows without SetCurSel; with no items the drawing
  // ends here.
  if (selected_ < 0 || selected_ >= static_cast<int>(items_.size())) return;
  dc.SelectFont(font_);
  dc.SetTextColor(kComboText);
  dc.SetBkMode(TRANSPARENT);
  // In a client 200 pixels wide the text runs from x 5 to 182, and DrawText clips longer items
  // there.
  RECT text{client.left + 5, client.top, client.right - 18, client.bottom};
  dc.DrawText(items_[static_cast<std::size_t>(selected_)], &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

const Image* CComboxText::CurrentArrow() const {
  if (arrowNormal_.IsNull() || arrowHover_.IsNull() || arrowDropped_.IsNull()) return nullptr;
  if (dropped_) return &arrowDropped_;
  return hover_ ? &arrowHover_ : &arrowNormal_;
}

// The window layer sends no hover notification, so the hover look is drawn on the first
// move as well.
void CComboxText::OnMouseMove(plat::UINT flags, plat::POINT point) {
  Dialog::OnMouseMove(flags, point);
  // A set hover_ means tracking is already requested. The request ends with the leave message, and
  // OnMouseLeave clears the flag so the next entry asks again.
  if (hover_) return;
  TRACKMOUSEEVENT track;
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = GetSafeHwnd();
  track.dwHoverTime = kHoverMs;
  TrackMouseEvent(&track);
  hover_ = true;
  ComboRepaint(GetSafeHwnd());
}

void CComboxText::OnMouseLeave() {
  Dialog::OnMouseLeave();
  hover_ = false;
  ComboRepaint(GetSafeHwnd());
}

void CComboxText::OnLButtonDown(plat::UINT, plat::POINT) { Toggle(); }

// The second press of a quick pair arrives as a double click, not a button-down, and would
// otherwise be lost.
void CComboxText::OnLButtonDblClk(plat::UINT, plat::POINT) { Toggle(); }

void CComboxText::Toggle() {
  if (!dropped_) {
    DropDown();
    return;
  }
  dropped_ = false;
  ComboRepaint(GetSafeHwnd());
  ShowWindow(GetComboList()->GetSafeHwnd(), SW_HIDE);
}

void CComboxText::DropDown() {
  dropped_ = true;
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  plat::POINT corner{client.left, client.bottom};
  ClientToScreen(GetSafeHwnd(), &corner);
  ComboRepaint(GetSafeHwnd());
  CComboListDlg* list = GetComboList();
  const plat::HWND listWnd = list->GetSafeHwnd();
  // Five rows of 24 pixels give a height of 24 * 5 + 3 = 123.
  SetWindowPos(listWnd, HWND_TOP, corner.x, corner.y, client.right - client.left,
               list->ItemHeight() * list->ItemCount() + 3, SWP_SHOWWINDOW);
  SetFocus(listWnd);
  ComboRepaint(listWnd);
}

void CComboxText::OnListClosed(const int* choice) {
  dropped_ = false;
  // With no choice, or a row outside the items, the old selection stays and the parent hears
  // nothing.
  if (choice != nullptr && *choice >= 0 && *choice < static_cast<int>(items_.size())) {
    selected_ = *choice;
    // The parent gets a pointer, not a value: it reads selected_ when it handles the message, so a
    // later change shows through.
    plat::PostMessage(parent_, UM_COMBO_SELCHANGE, 0, reinterpret_cast<plat::LPARAM>(&selected_));
  }
  ComboRepaint(GetSafeHwnd());
}
