/*
 * Answers the page's calls from plain fields and writes many of them as text lines into one shared
 * journal, so a test can check both outcome and order. The bar steps through a real history and
 * the view switches between tiles and folders, but nothing is fetched or drawn as content. Reads
 * such as Selected or GetCurrentAccount, and the bar's GoBack and GoForward, leave no line.
 * FakeView looks up subscription flags in FakeCache, so a flag set there reaches the view at its
 * next query.
 */
#include "RssPageFakes.h"

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/CachePubAccItem.h"
#include "plat/ui/WindowStyles.h"

namespace {

// The comma goes in front of an item once text is non-empty: {"P1", "P2"} gives "P1,P2", and an
// empty list gives an empty string.
std::wstring Joined(const std::vector<std::wstring>& items) {
  std::wstring text;
  for (const std::wstring& item : items) text += (text.empty() ? L"" : L",") + item;
  return text;
}

}  // namespace

// Keeps the journal's order and any repeats, so a test can compare the result with a whole
// expected sequence. An empty prefix matches every line.
std::vector<std::wstring> Journal::With(const std::wstring& prefix) const {
  std::vector<std::wstring> found;
  for (const std::wstring& line : lines) {
    if (line.starts_with(prefix)) found.push_back(line);
  }
  return found;
}

// Notes the code first, so codes holds even the calls that return early. For some codes w or l
// carries a pointer cast to an integer, which is written or read only when non-zero. The journal
// gets no line for 1254, 1108, 4979, or for 4910 with a record to fill; 4910 with a zero w is
// noted like an ordinary call.
int FakeHost::CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) {
  codes.push_back(code);
  if (code == 1254) return locked ? 1 : 0;
  if (code == 4994 && l != 0) *reinterpret_cast<void**>(l) = transferManager;
  // The texts are copied, so they can be checked after the caller's record is gone. A null pointer
  // becomes an empty string, because a std::wstring cannot be assigned from null.
  if (code == 4979 && w != 0) {
    const auto* record = reinterpret_cast<const CatalogueItem*>(w);
    pictureFirst = record->name != nullptr ? record->name : L"";
    pictureSecond = record->secondText != nullptr ? record->secondText : L"";
  }
  if (code == 4910 && w != 0) {
    auto* out = reinterpret_cast<TransferSummary*>(w);
    out->count = summary.count;
    out->leftTime = summary.leftTime;
    out->speed = summary.speed;
    out->downloading = summary.downloading;
    out->transferWindow = summary.transferWindow;
    return 1;
  }
  if (code != 1108 && code != 4979) journal_.Add(L"host " + std::to_wstring(code));
  return 1;
}

void FakeCache::Start(plat::HWND view, const std::wstring& account, const std::wstring& session) {
  startedView = view;
  journal_.Add(L"cache start " + account + L" " + session);
}

// Only notes the request; the subscribed map stays as it was until SetSubscribeFlag is called.
int FakeCache::ChangeSubscription(int subscribe, const std::vector<std::wstring>& accounts) {
  journal_.Add(L"cache change " + std::to_wstring(subscribe) + L" " + Joined(accounts));
  return 1;
}

void FakeCache::SetSubscribeFlag(const std::wstring& account, int flag) {
  subscribed[account] = flag;
  journal_.Add(L"cache flag " + account + L" " + std::to_wstring(flag));
}

// Answers 0 only when the stored flag is the opposite of expected: flag 0 with expected 1 gives 0,
// flag 1 with expected 1 gives 1. An account without a flag takes the expected value and so agrees
// with either question, as does an empty account.
int FakeCache::IsSubscribeState(const std::wstring& account, int expected) {
  if (account.empty()) return 1;
  const auto it = subscribed.find(account);
  const int flag = it != subscribed.end() ? it->second : expected;
  return flag == 1 - expected ? 0 : 1;
}

// A non-zero syncReturn comes back before result is touched. Otherwise each account gets one
// entry, in the order given, with its own code or "0". Entries are appended, so a result used
// twice keeps the earlier ones.
int FakeCache::SubscribeSync(RssSubscribeResult& result, const std::wstring& user,
                             const std::vector<std::wstring>& accounts) {
  journal_.Add(L"cache sync " + user + L" " + Joined(accounts));
  if (syncReturn != 0) return syncReturn;
  result.resultCode = syncCode;
  for (const std::wstring& account : accounts) {
    const auto it = entryCodes.find(account);
    result.entries.emplace_back(account, it != entryCodes.end() ? it->second : L"0");
  }
  return 0;
}

void FakeBar::Init(plat::HWND, const std::wstring& rootId, const std::wstring& rootName, int) {
  current = {rootId, rootName, L""};
  history = {current};
  position = 0;
}

// Copies the whole entry, so folder, name and tag step together and values set but not yet
// navigated to are dropped.
void FakeBar::GoBack() {
  if (!CanGoBack()) return;
  current = history[--position];
}

void FakeBar::GoForward() {
  if (!CanGoForward()) return;
  current = history[++position];
}

// Needs Init first, since it reads history[position]. Nothing happens when folder, name and tag
// all equal the entry shown. Otherwise the forward entries are cut: with root, A, B at position 1,
// opening C leaves root, A, C at position 2.
void FakeBar::Navigate() {
  const Entry& at = history[position];
  if (at.folder == current.folder && at.name == current.name && at.tag == current.tag) return;
  history.resize(position + 1);
  history.push_back(current);
  position = static_cast<int>(history.size()) - 1;
  journal_.Add(label_ + L" navigate " + current.folder);
}

void FakeBar::ResetHistory() {
  if (history.empty()) return;
  history.resize(1);
  position = 0;
  current = history[0];
  journal_.Add(label_ + L" reset");
}

// With root, A(P1), B(P2) at position 2, removing P1 leaves root, B at position 1, still on B. The
// root entry from Init has an empty tag, and empty tags return at once, so one entry remains for
// history[position]. Neighbours of the same folder are not merged here.
void FakeBar::RemoveTagFromHistory(const std::wstring& tag) {
  if (tag.empty()) return;
  for (std::size_t i = 0; i < history.size();) {
    if (history[i].tag != tag) {
      ++i;
      continue;
    }
    // The next entry slides into index i, so i stays put after an erase. Erasing at or before the
    // position moves it back by one to keep it on the same entry, or on the one before if its own
    // entry went.
    history.erase(history.begin() + static_cast<std::ptrdiff_t>(i));
    if (static_cast<int>(i) <= position && position > 0) --position;
  }
  current = history[position];
  journal_.Add(label_ + L" remove " + tag);
}

plat::HWND FakeView::Create(plat::HWND page, int) {
  window.CreateEx(0, L"FakeRssView", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE, plat::ui::RECT{}, page);
  journal_.Add(L"view create");
  return window.GetSafeHwnd();
}

// An account without a flag counts as not subscribed here, unlike in IsSubscribeState.
void FakeView::QueryShownAccount() {
  const auto it = cache_.subscribed.find(shownAccount);
  shownSubscribed = it != cache_.subscribed.end() && it->second == 1;
  journal_.Add(L"view query shown");
}

// Without goHome the folder stays, and tiles follows from it: the root shows tiles, any other
// folder shows its list.
void FakeView::ShowCentreTab(bool goHome) {
  if (goHome) folder = path = L"00019700101000000001";
  tiles = folder == L"00019700101000000001";
  journal_.Add(goHome ? L"view centre home" : L"view centre");
}

void FakeView::ShowMineTab(bool goHome) {
  if (goHome) folder = path = L"00019700101000000001";
  tiles = folder == L"00019700101000000001";
  journal_.Add(goHome ? L"view mine home" : L"view mine");
}

void FakeView::OpenFolder(const std::wstring& id, const std::wstring& displayPath) {
  folder = id;
  path = L"00019700101000000001/" + id;
  folderName = displayPath;
  tiles = false;
  journal_.Add(L"view open " + id);
}

void FakeView::SwitchPainter(int kind) {
  painter = kind;
  journal_.Add(L"view painter " + std::to_wstring(kind));
}

void FakeView::ClearSelection() {
  selected.clear();
  journal_.Add(L"view clear");
}

// Among tiles exactly one must be selected; in a folder the selection does not matter and
// currentAccount answers.
std::optional<RssAccount> FakeView::GetCurrentAccount() {
  if (tiles && selected.size() != 1) return std::nullopt;
  return tiles ? selectedAccount : currentAccount;
}

void FakeView::SetOpenedRead(const std::vector<CacheItem*>& read) {
  for (const CacheItem* item : read) journal_.Add(L"view read " + item->Id);
}

// Each index in selected must be valid in items, as it is not checked. The pointers are borrowed
// and die with the items.
std::vector<CacheItem*> FakeView::Selected() {
  std::vector<CacheItem*> found;
  for (int at : selected) found.push_back(items[at].get());
  return found;
}

std::vector<CacheItem*> FakeView::Shown() {
  std::vector<CacheItem*> found;
  for (const CacheItemPtr& item : items) found.push_back(item.get());
  return found;
}

void FakeView::SetSort(const ViewSortState& given) {
  sort = given;
  journal_.Add(L"view sort " + std::to_wstring(given.key) + L" " + std::to_wstring(given.direction));
}

int FakeView::AddItem(short kind, const std::wstring& id, const std::wstring& name, short style) {
  CacheItemPtr item = NewCacheItem(kind);
  item->Id = id;
  item->Name = name;
  item->Style = style;
  item->UpdateTime = L"20261216093015";
  item->ContentSize = 2048;
  items.push_back(std::move(item));
  return static_cast<int>(items.size()) - 1;
}
