/*
 * Hosts the contact tree in a child window and fills it. Create makes the window, hides it and
 * places the tree one pixel inside, which leaves a border for OnPaint to colour. FillContacts
 * rebuilds the whole tree from the contact history and the address data, and LoadingDone does so
 * after ending the loading state.
 */
#include "ShareDialogs/CShareFriendDlg.h"

#include <vector>

#include "Contacts/CAddress.h"
#include "ShareDialogs/ContactHistory.h"
#include "plat/ui/DC.h"
#include "plat/ui/GdiObjects.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

tagContactItem FrequentRow(const CAddress& address, const std::wstring& number) {
  tagContactItem item;
  // A number without a contact still gets a row, with the number as its name.
  if (!address.FindContactByNumber(number, item)) item.name = item.number = number;
  // Set after the lookup, so the row is a frequent one whatever kind the lookup left in it.
  item.kind = kRowFrequent;
  return item;
}

tagContactItem Row(int kind) {
  tagContactItem item;
  item.kind = kind;
  return item;
}

}  // namespace

bool CShareFriendDlg::Create(plat::HWND parent, const plat::ui::RECT& rect, plat::HWND owner, int mode) {
  if (!CreateEx(0, L"#32770", L"", plat::ui::WS_CHILD, rect, parent)) return false;
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
  // Relative to the pop-up, not the parent: a 200 by 300 rect gives 1, 1, 199, 299.
  const plat::ui::RECT inner{1, 1, rect.right - rect.left - 1, rect.bottom - rect.top - 1};
  if (!tree_.Create(GetSafeHwnd(), inner)) return false;
  tree_.SetOwner(owner);
  tree_.SetMode(mode);
  return true;
}

void CShareFriendDlg::FillContacts(const CAddress& address, IShareSettings& settings) {
  tree_.Clear();
  tree_.SetShowGroups(address.ShowGroups());
  tree_.SetLoadFailed(address.Failed());
  const std::wstring first = history::Read(settings, history::kContactSection, 1);
  if (!first.empty()) {
    const std::wstring second = history::Read(settings, history::kContactSection, 2);
    const std::wstring third = history::Read(settings, history::kContactSection, 3);
    tree_.AddRow(Row(kRowSpacer));
    tree_.AddRow(Row(kRowHeader));
    tree_.AddRow(FrequentRow(address, first));
    if (!second.empty()) tree_.AddRow(FrequentRow(address, second));
    // The third entry needs the second, so a gap in the history ends the list.
    if (!second.empty() && !third.empty()) tree_.AddRow(FrequentRow(address, third));
  }
  std::vector<tagContactItem> rows;
  address.GetContactRows(rows);
  for (const tagContactItem& row : rows) tree_.AddRow(row);
  tree_.Repaint();
}

void CShareFriendDlg::LoadingDone(const CAddress& address, IShareSettings& settings) {
  tree_.SetLoading(false);
  FillContacts(address, settings);
}

void CShareFriendDlg::OnSize(plat::UINT type, int cx, int cy) {
  Window::OnSize(type, cx, cy);
  // A size message can arrive before the tree has a window.
  if (tree_.GetSafeHwnd() != nullptr) plat::ui::MoveWindow(tree_.GetSafeHwnd(), 1, 1, cx - 2, cy - 2, plat::TRUE);
}

void CShareFriendDlg::OnPaint(plat::ui::DC& dc) {
  plat::ui::RECT client{};
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  dc.FillRect(client, plat::ui::CreateSolidBrush(plat::ui::RGB(217, 217, 217)));
}
