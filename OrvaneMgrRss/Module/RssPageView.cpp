/*
 * Puts the page's view interface on top of one CRViewControl, which Create builds and Close
 * destroys. Most calls go straight to the control; the rest convert cache items into RssAccount
 * values or work out lists and positions from the control's data. Account details are copied out,
 * while Selected and Shown hand over the item pointers themselves.
 */
#include "Module/RssPageView.h"

#include "Cache/CachePubAccItem.h"
#include "Module/CSessionInfo.h"
#include "PubAccCache/CPubAccCacheManager.h"
#include "RssView/CRViewControl.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

// The last flag keeps the view's own painting off the areas of its child windows.
constexpr plat::DWORD kViewStyle = plat::ui::WS_CHILD | plat::ui::WS_VISIBLE | 0x02000000u;  // WS_CLIPCHILDREN

RssAccount ToRssAccount(const CachePubAccItem& item) {
  RssAccount account;
  account.catalogId = item.Id;
  account.name = item.Name;
  account.path = item.Path;
  account.pubAccount = item.PubAccount;
  account.desc = item.Desc;
  account.suffixUrl = item.SuffixUrl;
  account.shareLev = item.ShareLev;
  account.subFlag = item.SubFlag;
  account.readStatus = item.ReadStatus;
  account.pending = item.Pending;
  return account;
}

// dynamic_cast turns a null pointer into null, so a missing item and an item that is not an
// account both give nullopt.
std::optional<RssAccount> ToRssAccount(const CacheItem* item) {
  const auto* account = dynamic_cast<const CachePubAccItem*>(item);
  if (account == nullptr) return std::nullopt;
  return ToRssAccount(*account);
}

}  // namespace

RssPageView::RssPageView(CPubAccCacheManager& cache, IPubAccViewSource& source) : cache_(cache), source_(source) {}

// Defined here because destroying the unique_ptr needs the complete CRViewControl, which the
// header only declares.
RssPageView::~RssPageView() = default;

plat::HWND RssPageView::Create(plat::HWND page, int) {
  // A repeated call returns the handle of the existing view instead of building a second one over
  // it.
  if (view_ != nullptr) return view_->GetSafeHwnd();
  RssViewSetup setup;
  setup.cache = &cache_;
  setup.source = &source_;
  setup.app = CSessionInfo::Get().host;
  view_ = std::make_unique<CRViewControl>(setup);
  // The rectangle is empty, so the view has no area until it is sized after creation.
  if (!view_->CreateEx(0, L"RssViewControl", L"", kViewStyle, plat::ui::RECT{}, page)) return nullptr;
  view_->AttachCache(page);
  return view_->GetSafeHwnd();
}

void RssPageView::Close() {
  // Leaves view_ null. Until the next Create only IsTilePainter, Selected, SelectionIndex,
  // SetClickAccept and Close itself may be called, since the other calls use the pointer without a
  // test.
  view_.reset();
}

void RssPageView::ShowCentreTab(bool goHome) { view_->ShowCentreTab(goHome); }

void RssPageView::ShowMineTab(bool goHome) { view_->ShowMineTab(goHome); }

void RssPageView::OpenFolder(const std::wstring& id, const std::wstring& displayPath) {
  view_->OpenFolder(id, displayPath);
}

void RssPageView::SwitchPainter(int kind) { view_->SwitchPainter(kind); }

int RssPageView::PainterKind() const { return view_->FolderPainterKind(); }

bool RssPageView::IsTilePainter() const { return view_ == nullptr || view_->IsTilePainter(); }

void RssPageView::StartLoading() { view_->StartLoading(); }

bool RssPageView::IsLoading() const { return view_->IsLoading() != 0; }

bool RssPageView::IsListLoaded() const { return view_->Data().IsReady() != 0; }

void RssPageView::ClearSelection() { view_->ClearSelection(); }

void RssPageView::Focus() { plat::ui::SetFocus(view_->GetSafeHwnd()); }

bool RssPageView::IsSelectedPending() { return view_->IsSelectedPending(); }

// The raw pointer is used only inside this statement, which copies the fields, so nothing refers
// to the item afterwards.
std::optional<RssAccount> RssPageView::GetCurrentAccount() { return ToRssAccount(view_->GetCurrentAccount().get()); }

void RssPageView::QueryShownAccount() { view_->QueryShownAccount(); }

std::wstring RssPageView::ShownAccount() const { return view_->ShownAccountId(); }

bool RssPageView::ShownAccountSubscribed() const { return view_->ShownAccountSubscribed(); }

// The account of the first selected tile as the cache holds it now (a copy).
std::optional<RssAccount> RssPageView::GetSelectedAccount() {
  std::wstring pubAccount;
  std::wstring name;
  if (!view_->GetSelectedAccount(pubAccount, name)) return std::nullopt;
  // The tile only supplies the id and name; the current details come from the cache. If the
  // account is no longer in its list, the result carries just those two and leaves the other
  // fields at their defaults, so a caller can't count on a catalogId.
  if (std::unique_ptr<CachePubAccItem> found = cache_.FindPubAccount(pubAccount)) return ToRssAccount(*found);
  RssAccount account;
  account.pubAccount = pubAccount;
  account.name = name;
  return account;
}

std::vector<std::wstring> RssPageView::CollectUnsubscribed() { return view_->CollectUnsubscribed(); }

void RssPageView::SetOpenedRead(const std::vector<CacheItem*>& items) { view_->SetOpenedRead(items); }

void RssPageView::SetAccountRead(const std::wstring& catalogId) { view_->SetAccountRead(catalogId); }

std::vector<CacheItem*> RssPageView::Selected() {
  std::vector<CacheItem*> items;
  if (view_ != nullptr) view_->GetSelectedItems(items);
  return items;
}

std::vector<CacheItem*> RssPageView::Shown() {
  std::vector<CacheItem*> items;
  const CDataManager& data = view_->Data();
  for (std::size_t i = 0; i < data.GetCount(); ++i) {
    // Empty slots are skipped, so positions in the result can be lower than in the data: with A,
    // null, B the item B comes out at 1, not 2.
    if (CacheItem* item = data.GetItem(i)) items.push_back(item);
  }
  return items;
}

int RssPageView::SelectionIndex() {
  // Must come before Shown: without a view the selection is empty and the method returns here,
  // whereas Shown would use the null pointer.
  const std::vector<CacheItem*> selected = Selected();
  if (selected.empty()) return -1;
  const std::vector<CacheItem*> shown = Shown();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Items are matched by address, not by id, so both lists have to come from the same display
    // state. With A, B, C shown and C first in the selection the result is 2; a selected item that
    // is not shown gives -1.
    if (shown[i] == selected.front()) return static_cast<int>(i);
  }
  return -1;
}

std::wstring RssPageView::ShownFolder() const { return view_->TabFolder(view_->Tab()); }

std::wstring RssPageView::ShownPath() const { return view_->Data().GetCurrentPath(); }

std::wstring RssPageView::ShownFolderName() const { return view_->DisplayPath(); }

std::wstring RssPageView::ThumbnailDir() const { return view_->Data().GetThumbnailDir(); }

// The view asks the page again (1286) and hands the selection to the host, which downloads
// it and, with open, has the desktop open a single file once it has arrived.
void RssPageView::DownloadItems(bool open) {
  std::vector<ItemOperationRecord> records;
  view_->CollectSelectedRecords(records);
  if (records.empty()) return;
  // Set before DownloadTo because it applies to the next download, and after the empty check so
  // that an empty selection can't leave it behind for a later one.
  view_->OpenNextDownload(open);
  view_->DownloadTo(1, std::wstring(), records);
}

ViewSortState RssPageView::GetSort() const { return view_->GetSort(); }

void RssPageView::SetSort(const ViewSortState& sort) {
  view_->SetSort(sort.key, sort.descending, sort.direction, sort.extra);
}
