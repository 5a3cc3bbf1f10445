#include "DocWindowFakes.h"

#include "Cache/CacheLinkItem.h"
#include "plat/ui/DC.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace docwindow {

plat::LRESULT ViewWindow::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == plat::WM_KEYDOWN || message == plat::WM_SYSKEYDOWN) keys.push_back({message, wParam, lParam, {}});
  return plat::ui::Window::WindowProc(message, wParam, lParam);
}

void ViewWindow::OnPaint(plat::ui::DC& dc) {
  plat::ui::RECT client{};
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(client, plat::ui::RGB(0xEE, 0xF2, 0xF8));
}

plat::HWND FakeView::Create(plat::HWND parent, plat::DWORD viewStyle, const plat::ui::RECT& viewRect, int viewId) {
  style = viewStyle, rect = viewRect, id = viewId;
  calls_.push_back(L"Create");
  window.CreateEx(0, L"FakeView", L"", viewStyle, viewRect, parent);
  return window.GetSafeHwnd();
}

std::vector<CacheItem*> FakeView::SelectedItems() {
  std::vector<CacheItem*> chosen;
  for (const CacheItemPtr& item : items) {
    if (selected.count(item->Id) != 0) chosen.push_back(item.get());
  }
  return chosen;
}

void FakeView::SelectItemsByKeys(const std::vector<std::wstring>& ids) {
  selected.insert(ids.begin(), ids.end());
  calls_.push_back(L"SelectItemsByKeys");
}

bool FakeView::SelectAndReveal(const std::wstring& key) {
  calls_.push_back(L"SelectAndReveal " + key);
  for (const CacheItemPtr& item : items) {
    if (item->Id == key) return selected.insert(key), true;
  }
  return false;
}

CacheItem& FakeView::Add(short itemKind, const std::wstring& itemId, const std::wstring& name, bool select) {
  CacheItemPtr item = NewCacheItem(itemKind);
  item->Id = itemId;
  item->Name = name;
  if (select) selected.insert(itemId);
  items.push_back(std::move(item));
  return *items.back();
}

void FakeDialogs::ShowShareLink(plat::HWND owner, const CacheLinkItem& link) {
  linkOwner = owner;
  calls.push_back(L"ShareLink " + link.Name + L"|" + link.Id + L"|" + std::to_wstring(link.IsFile == kCacheItemLink) +
                  L"|" + link.Password + L"|" + link.Address);
}

std::unique_ptr<IFileView> FakeViewFactory::MakeView() {
  auto made = std::make_unique<FakeView>(calls);
  view = made.get();
  return made;
}

}  // namespace docwindow
