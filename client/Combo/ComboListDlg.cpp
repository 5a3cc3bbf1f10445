/*
 * Draws and tracks a shared pop-up list. Mouse moves set hotItem_, painting highlights that row,
 * and release, Enter, Esc or loss of focus all end in Close, which posts to the owner and hides
 * the window. GetComboList creates the one instance on demand and clears the hot row. Owner, items
 * and row height stay from one use to the next until they are set again.
 */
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

constexpr COLORREF kFrame = RGB(201, 201, 201);
constexpr COLORREF kHotFrame = RGB(151, 195, 251);

CComboListDlg* g_comboList = nullptr;

}  // namespace

CComboListDlg::CComboListDlg() : font_(L"微软雅黑", 18, FW_NORMAL) {}

// Destroys the window while this class's handlers and members still exist.
CComboListDlg::~CComboListDlg() { DestroyWindow(); }

// Starts empty and without WS_VISIBLE, so whoever opens the list has to size and show it.
plat::BOOL CComboListDlg::Create() {
  return CreateEx(WS_EX_TOOLWINDOW, L"#32770", L"", WS_POPUP, RECT{0, 0, 0, 0}, nullptr);
}

void CComboListDlg::OnPaint(DC& dc) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(client, kComboBackground);
  dc.FrameRect(client, CreateSolidBrush(kFrame));
  dc.SelectFont(font_);
  dc.SetTextColor(kComboText);
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < ItemCount(); ++i) PaintRow(dc, client, i);
}

// Relies on the font and text colour OnPaint has set. With a height of 21, row 0 spans 2 to 21 and
// row 1 spans 23 to 42, which leaves a two-pixel gap.
void CComboListDlg::PaintRow(DC& dc, const RECT& client, int index) {
  const RECT row{client.left + 2, client.top + index * itemHeight_ + 2, client.right - 2,
                 client.top + (index + 1) * itemHeight_};
  if (index == hotItem_) {
    dc.FrameRect(row, CreateSolidBrush(kHotFrame));
    // Inset by one pixel so that the fill does not cover the frame.
    dc.FillSolidRect(RECT{row.left + 1, row.top + 1, row.right - 1, row.bottom - 1}, highlight_);
  }
  RECT text{client.left + 5, row.top, client.right, row.bottom};
  dc.DrawText(items_[static_cast<std::size_t>(index)], &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CComboListDlg::OnMouseMove(plat::UINT flags, plat::POINT point) {
  Dialog::OnMouseMove(flags, point);
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  int row = -1;
  for (int i = 0; client.top + i * itemHeight_ < client.bottom; ++i) {
    if (point.y >= client.top + i * itemHeight_ && point.y < client.top + (i + 1) * itemHeight_) {
      row = i;
      break;
    }
  }
  // Leaving the rows keeps the last highlight, and a move within the hot row causes no repaint. At
  // height 21, y = 30 lies in 21 to 42 and gives row 1.
  if (row == -1 || row == hotItem_) return;
  hotItem_ = row;
  ComboRepaint(GetSafeHwnd());
}

void CComboListDlg::OnLButtonUp(plat::UINT flags, plat::POINT point) {
  Dialog::OnLButtonUp(flags, point);
  Close(&hotItem_);
}

void CComboListDlg::OnKillFocus(plat::HWND newFocus) {
  Dialog::OnKillFocus(newFocus);
  Close(nullptr);
}

void CComboListDlg::OnOK() { Close(&hotItem_); }

void CComboListDlg::OnCancel() { Close(nullptr); }

// choice is posted as an address, so the owner reads hotItem_ when the message is handled and must
// do so before the next GetComboList resets it to -1. Null means no choice. A list that is already
// hidden posts nothing, so a later loss of focus adds no second message.
void CComboListDlg::Close(const int* choice) {
  if (plat::IsWindow(owner_) && IsWindowVisible(GetSafeHwnd())) {
    plat::PostMessage(owner_, UM_COMBO_LIST_CLOSED, 0, reinterpret_cast<plat::LPARAM>(choice));
  }
  ShowWindow(GetSafeHwnd(), SW_HIDE);
}

CComboListDlg* GetComboList() {
  if (g_comboList == nullptr) {
    g_comboList = new CComboListDlg();
    g_comboList->Create();
  }
  g_comboList->ResetHotItem();
  return g_comboList;
}

void DestroyComboList() {
  delete g_comboList;
  g_comboList = nullptr;
}
