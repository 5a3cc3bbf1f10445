/*
 * Holds the longer bodies of the fakes, which record what they were asked and answer from fields a
 * test fills in. The view keeps two records: short texts in a list it shares with its factory, and
 * item requests with their arguments in a list of its own. Its selection is a set of ids beside
 * the items, so the lookups walk the items and test their ids against it.
 */
#include "DocWindowFakes.h"

#include "Cache/CacheLinkItem.h"
#include "plat/ui/DC.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace docwindow {

// Key messages are copied and still go on to the base window, so recording them does not change
// how they are handled.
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

// The result follows the order of items, not of selecting: with items a, b, c and c, then a
// selected, it is a, c. Selected ids without an item are skipped.
std::vector<CacheItem*> FakeView::SelectedItems() {
  std::vector<CacheItem*> chosen;
  for (const CacheItemPtr& item : items) {
    if (selected.count(item->Id) != 0) chosen.push_back(item.get());
  }
  return chosen;
}

// Adds to the selection without clearing it or checking that the ids have items.
void FakeView::SelectItemsByKeys(const std::vector<std::wstring>& ids) {
  selected.insert(ids.begin(), ids.end());
  calls_.push_back(L"SelectItemsByKeys");
}

// The call is logged even when the key is unknown, but only a key with an item gets selected.
bool FakeView::SelectAndReveal(const std::wstring& key) {
  calls_.push_back(L"SelectAndReveal " + key);
  for (const CacheItemPtr& item : items) {
    if (item->Id == key) return selected.insert(key), true;
  }
  return false;
}

// The reference is to the item behind the stored pointer, so adding further items does not move
// it.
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
  // The comparison is written as 1 for a link and 0 otherwise, as in "ShareLink
  // name|id|1|password|address".
  calls.push_back(L"ShareLink " + link.Name + L"|" + link.Id + L"|" + std::to_wstring(link.IsFile == kCacheItemLink) +
                  L"|" + link.Password + L"|" + link.Address);
}

// The caller owns the view; the factory keeps a plain pointer, good as long as the caller keeps
// the view.
std::unique_ptr<IFileView> FakeViewFactory::MakeView() {
  auto made = std::make_unique<FakeView>(calls);
  view = made.get();
  return made;
}

// Item operations.

FakeView::ItemRequest& FakeView::Request(const std::wstring& what, const std::wstring& itemId,
                                         const std::wstring& name) {
  // The reference points into the vector, so fill in the request before the next one is added,
  // which may move the storage.
  requests.emplace_back();
  ItemRequest& request = requests.back();
  request.what = what, request.id = itemId, request.name = name;
  return request;
}

CacheItem* FakeView::FindItem(const std::wstring& itemId) {
  for (const CacheItemPtr& item : items) {
    if (item->Id == itemId) return item.get();
  }
  return nullptr;
}

bool FakeView::ContainsName(const std::wstring& name) {
  for (const CacheItemPtr& item : items) {
    if (item->Name == name) return true;
  }
  return false;
}

std::vector<CacheItem*> FakeView::ShownItems() {
  std::vector<CacheItem*> shown;
  for (const CacheItemPtr& item : items) shown.push_back(item.get());
  return shown;
}

// Gives the first selected item in list order: with a, b, c and both b and c selected, 1.
int FakeView::SelectionIndex() {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (selected.count(items[i]->Id) != 0) return static_cast<int>(i);
  }
  return -1;
}

void FakeView::DownloadSelected(bool openAfter) {
  ItemRequest& request = Request(openAfter ? L"DownloadOpen" : L"Download", L"", L"");
  // The paths hold item ids here, not file paths.
  for (const CacheItem* item : SelectedItems()) request.paths.push_back(item->Id);
}

void FakeView::UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) {
  // The copy number travels as text in the name field, so 1 becomes "1".
  Request(L"Upload", target, std::to_wstring(copy)).paths = paths;
}

int FakeView::NewFolder(const std::wstring& parentId, const std::wstring& name, const std::wstring& path) {
  Request(L"NewFolder", parentId, name).path = path;
  return answer;
}

int FakeView::Rename(const CacheItem& item, const std::wstring& name) {
  Request(L"Rename", item.Id, name);
  return answer;
}

int FakeView::MoveList(const DocMoveRequest& request) {
  Request(L"MoveList", request.targetId, L"").move = request;
  return answer;
}

void FakeDialogs::ShowPhotoView(plat::HWND, const PhotoViewRequest& request, const std::vector<CacheItem*>& items) {
  photo = request, photoItems = items.size();
  calls.push_back(L"PhotoView");
  // Runs after the request is recorded, so the callback can already check it.
  if (whileOpen) whileOpen();
}

void FakeDialogs::PlayMediaItem(const std::wstring& id, const std::wstring& text, const plat::ui::RECT&) {
  calls.push_back(L"PlayMedia " + id + text);
}

void FakeDialogs::ShareFile(plat::HWND, const ShareRequest& item, const std::wstring& form) {
  shared.push_back(item);
  calls.push_back(L"ShareFile " + form);
  if (whileOpen) whileOpen();
}

void FakeDialogs::ShareLink(plat::HWND, const ShareRequest& item) {
  shared.push_back(item);
  calls.push_back(L"ShareLink");
  if (whileOpen) whileOpen();
}

}  // namespace docwindow
