/*
 * Shows the address bar's drop-down list in one popup window shared by the whole process. ShowList
 * fills the list, sizes the window to its rows, shows it and takes the focus; a click on the list
 * or the loss of focus hides it again. The scroll offset is the shared state: bar, wheel and list
 * messages change it, and OnPaint hands it to the list. The window deletes itself when destroyed,
 * and the next GetInstance makes a new one.
 */
#include "AddressBar/AddrListDlg.h"

#include <algorithm>

#include "Untils/Untils.h"
#include "mfcctrl/Draw/ImageDraw.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

constexpr int kLine = 21;
constexpr int kPage = 60;

CAddrListDlg* g_instance = nullptr;

std::wstring ProgramImageDir() {
  std::wstring dir;
  // Without a program directory the path is empty, and the dialog then skips loading its
  // background and bar images.
  if (!Untils::GetModuleDir(dir)) return {};
  return dir + L"/images/MyDocImg";
}

}  // namespace

CAddrListDlg* CAddrListDlg::GetInstance() { return GetInstance(ProgramImageDir()); }

CAddrListDlg* CAddrListDlg::GetInstance(const std::wstring& imageDir) {
  // An existing window is returned as it is, so imageDir counts only for the call that creates it.
  if (g_instance) return g_instance;
  auto* dlg = new CAddrListDlg(imageDir);
  if (!dlg->CreateEx(plat::ui::WS_EX_LAYERED | plat::ui::WS_EX_TOPMOST | plat::ui::WS_EX_TOOLWINDOW, L"AddrListDlg",
                     L"", plat::ui::WS_POPUP, {0, 0, 200, 300}, nullptr)) {
    delete dlg;
    return nullptr;
  }
  g_instance = dlg;
  return dlg;
}

CAddrListDlg::CAddrListDlg(const std::wstring& imageDir) : imageDir_(imageDir), list_(imageDir) {
  if (!imageDir.empty()) LoadImageFromFile(imageDir + L"/adress_drop_bg.png", &background_);
}

CAddrListDlg::~CAddrListDlg() {
  // The comparison keeps an object that never became the instance, such as one whose window could
  // not be created, from clearing the pointer.
  if (g_instance == this) g_instance = nullptr;
}

int CAddrListDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  const plat::HWND self = GetSafeHwnd();
  list_.SetOwner(self);
  list_.SetScrollBar(&bar_);
  bar_.SetOwner(self);
  if (!imageDir_.empty()) bar_.LoadImage(imageDir_ + L"/scrollbar.bmp");
  bar_.SetVisible(plat::FALSE);
  return Window::OnCreate(cs);
}

void CAddrListDlg::OnDestroy() {
  background_ = plat::ui::Image();
  list_.ReleaseImages();
  bar_.ReleaseImages();
  Window::OnDestroy();
  if (g_instance == this) g_instance = nullptr;
  // The object must have been made with new, and nothing may touch a member after this line. The
  // pointer is cleared first so that GetInstance cannot return a dead window.
  delete this;
}

void CAddrListDlg::ShowList(tagAddrListParam& request) {
  if (!request.show) {
    Hide();
    return;
  }
  listOwner_ = request.owner;
  list_.SetVisible(plat::TRUE);
  list_.SetItems(request);
  const int count = list_.GetCount();
  if (count == 0) {
    // An empty list is hidden without the closed notice, unlike a request to hide, which goes
    // through Hide.
    HideQuietly();
    return;
  }
  Layout(count);
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_TOPMOST, request.x, request.y, width_, height_,
                         plat::ui::SWP_SHOWWINDOW);
  shown_ = true;
  // Holding the focus is what lets a click elsewhere close the list, by way of OnKillFocus.
  plat::ui::SetFocus(GetSafeHwnd());
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void CAddrListDlg::Layout(int count) {
  const bool scrolls = count > kMaxRows;
  offset_ = 0;
  // The 13 is the list's margin, 5 above and 8 below, so the rows get exactly their own height. A
  // single row gets one pixel more.
  height_ = std::min(count, kMaxRows) * kRowHeight + 13 + (count == 1 ? 1 : 0);
  // The extra width makes room for the bar: the list ends at 236 - 20 = 216 and the bar runs from
  // 218 to 231. Without a bar the list ends at 220 - 7 = 213.
  width_ = scrolls ? 236 : 220;
  bar_.SetVisible(scrolls ? plat::TRUE : plat::FALSE);
  if (!scrolls) {
    list_.SetRect(6, 5, width_ - 7, height_ - 8);
    return;
  }
  list_.SetRect(6, 5, width_ - 20, height_ - 8);
  // Page and maximum are both in pixels: the height of the visible rows and that of all rows.
  // Their difference is the furthest offset, which OnListScroll relies on.
  bar_.SetPage(height_ - 13);
  bar_.SetMax(count * kRowHeight);
  bar_.SetRect(width_ - 18, 3, width_ - 5, height_ - 6);
  bar_.SetScrollPos(0);
}

void CAddrListDlg::Hide() {
  const plat::HWND self = GetSafeHwnd();
  // Hiding moves the focus away, which hides again: the notice goes out once per showing.
  if (listOwner_ && shown_ && plat::IsWindow(self)) plat::PostMessage(listOwner_, WM_ADDR_LIST_CLOSED, 0, 0);
  HideQuietly();
}

void CAddrListDlg::HideQuietly() {
  // Cleared before the window is hidden, because the loss of focus calls Hide again while
  // ShowWindow is still at work.
  shown_ = false;
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
  list_.SetVisible(plat::FALSE);
}

void CAddrListDlg::OnPaint(plat::ui::DC& dc) {
  // Everything is drawn into memory and copied in one step. Together with the swallowed
  // WM_ERASEBKGND this avoids flicker.
  plat::ui::BufferDC memory(width_, height_);
  DrawImageNineGrid(background_, memory, {0, 0, width_, height_}, 31, 8, 10, 10, false);
  // The list gets the offset only here, so code that changes offset_ must also see to a repaint.
  list_.SetScrollOffset(bar_.IsVisible() ? offset_ : 0);
  list_.Draw(memory);
  bar_.Draw(memory);
  dc.BitBlt(0, 0, width_, height_, memory, 0, 0);
}

plat::LRESULT CAddrListDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case plat::WM_ERASEBKGND:
      return 1;
    case plat::WM_ACTIVATEAPP:
      // A zero wParam means that another application became active. The list then goes without a
      // notice to its owner, and a later loss of focus sends none either, as shown_ is already
      // false.
      if (!wParam) HideQuietly();
      return 0;
    case WM_DUI_VSCROLL:
      return OnBarScroll(static_cast<int>(wParam), static_cast<int>(lParam));
    case WM_ADDR_LIST_SCROLL:
      OnListScroll(static_cast<int>(wParam));
      return 0;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

// Enter is swallowed; the other keys move the list's hot row.
void CAddrListDlg::OnKeyDown(plat::UINT vk, plat::UINT, plat::UINT) {
  if (vk != plat::ui::VK_RETURN) list_.OnKey(vk);
}

void CAddrListDlg::OnMouseMove(plat::UINT, plat::POINT point) {
  list_.OnMouseMove(point.x, point.y);
  bar_.OnMouseMove(point.x, point.y);
}

void CAddrListDlg::OnLButtonDown(plat::UINT, plat::POINT point) {
  list_.OnLButtonDown(point.x, point.y);
  bar_.OnLButtonDown(point.x, point.y);
}

void CAddrListDlg::OnLButtonUp(plat::UINT, plat::POINT point) {
  list_.OnLButtonUp(point.x, point.y);
  bar_.OnLButtonUp(point.x, point.y);
  // Comes last, so list and bar handle the release while the window is still up. A release outside
  // the list's rectangle, as on the bar, leaves the window open.
  if (plat::ui::PtInRect(*list_.GetRect(), point)) Hide();
}

plat::BOOL CAddrListDlg::OnMouseWheel(plat::UINT, short delta, plat::POINT) {
  // Turning the wheel towards the user gives a negative delta and moves down by 21 pixels; a delta
  // of 0 counts as down too.
  if (bar_.IsVisible()) ScrollTo(bar_.GetPos() + (delta <= 0 ? kLine : -kLine));
  return plat::TRUE;
}

void CAddrListDlg::OnKillFocus(plat::HWND newFocus) {
  Window::OnKillFocus(newFocus);
  Hide();
}

void CAddrListDlg::OnTimer(plat::UINT_PTR id) { bar_.OnTimer(id); }

void CAddrListDlg::ScrollTo(int position) {
  bar_.SetScrollPos(position);
  // Read back from the bar rather than taken from the argument, so that rows and thumb agree on
  // the position the bar holds.
  offset_ = bar_.GetPos();
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

plat::LRESULT CAddrListDlg::OnBarScroll(int code, int position) {
  // The code is the index into this table, so the order must match the four codes from
  // DUI_SB_LINEUP to DUI_SB_PAGEDOWN. The range check keeps other codes from reading past it.
  const int moves[] = {-kLine, kLine, -kPage, kPage};
  if (code >= DUI_SB_LINEUP && code <= DUI_SB_PAGEDOWN) ScrollTo(bar_.GetPos() + moves[code]);
  if (code == DUI_SB_THUMBPOSITION) ScrollTo(position);
  // While the thumb is dragged only the rows follow; the bar's position is not set from here until
  // DUI_SB_THUMBPOSITION arrives.
  if (code == DUI_SB_THUMBTRACK) {
    offset_ = position;
    plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
  }
  return 1;
}

void CAddrListDlg::OnListScroll(int wanted) {
  // With a maximum of 200 and a page of 150 the limit is 50, so a wanted 80 becomes 50 and -5
  // becomes 0. The max with 0 keeps the limit from falling below the lower bound, which std::clamp
  // does not allow.
  const int limit = std::max(0, bar_.GetMax() - bar_.GetPage());
  offset_ = std::clamp(wanted, 0, limit);
  if (bar_.GetPos() != offset_) bar_.SetScrollPos(offset_);
  bar_.LayoutVert();
}
