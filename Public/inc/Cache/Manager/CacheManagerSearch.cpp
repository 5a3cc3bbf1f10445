/*
 * Runs keyword searches and file categories against Cache.db and shows matches while more are
 * being read. CheckSearchRequest decides whether the current request needs a run.
 * RunSearchOrCategory then sets the old items aside, reads through SearchDatabase or
 * SearchByStyle, and shows the remainder at the end. Both feed ReadMatches, which adds rows to
 * folderGetter and calls back into ShowBatch when a batch is full. Between these steps the code
 * looks for a newer request and gives up the current one if it finds it.
 */
#include <mutex>
#include <utility>

#include "Cache/CacheItemRow.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Db/CCalTime.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"

namespace {

constexpr std::size_t kFirstBatch = 100;
constexpr std::size_t kLaterBatch = 1000;
constexpr std::size_t kSearchCap = 10000;
constexpr std::size_t kCategoryCap = 50000;
constexpr plat::DWORD kDrawMs = 100;  // the view's time to draw a batch
constexpr wchar_t kCategoryId[] = L"123";

}  // namespace

// ---- The current folder's rows.

void CCacheManager::Adopt(CacheItemPtr row) {
  std::lock_guard guard(viewLock);
  folderGetter->AdoptItem(std::move(row));
}

std::size_t CCacheManager::ShownCount() const {
  std::lock_guard guard(viewLock);
  return folderGetter->AllItems().size();
}

// ---- Searches and categories: read once per request, shown in batches while they grow.

void CCacheManager::CheckSearchRequest(FolderPathEntry& cur) {
  if (cacheType != 0 || request.mode == kRequestFolder || request.mode == kRequestLinks) return;
  // Taking the mark also clears it; it forces another run although mode and counter are unchanged.
  const bool stale = std::exchange(shownSearchStale, false);
  if (request.mode == lastSearchMode && request.counter == request.doneCounter && !stale) return;
  refreshFlag.store(0, std::memory_order_release);
  RunSearchOrCategory(request, cur);
  lastSearchMode = request.mode;
}

void CCacheManager::RunSearchOrCategory(const FolderRequest& applied, FolderPathEntry& cur) {
  CacheItemList old;
  {
    std::lock_guard guard(viewLock);
    old = folderGetter->TakeItems();  // the display list shows them until the first batch
    folderGetter->SetAutoSort(false);
  }
  int found = 0;
  const bool search = applied.mode == kRequestSearch;
  if (search) {
    SearchDatabase(applied.text2, found);
  } else {
    SearchByStyle(applied.category, found);
  }
  {
    std::lock_guard guard(viewLock);
    folderGetter->SetAutoSort(true);
  }
  const std::wstring id = search ? applied.text2 : cur.Id;
  const int style = search ? CacheChangeInfo::kStyleSearch : applied.category;
  // Shows what came after the last full batch. If no batch was announced, found is still 0 and the
  // display is cleared first, so a search without matches ends in an empty list.
  if (!NewerRequestWaits()) ShowBatch(id, style, found == 0, 1, 1);
  {
    std::lock_guard guard(viewLock);
    folderGetter->DropShown(old);  // still shown when no batch was: a newer request, or no view
  }
  // Released after DropShown, because until then the display list may still point to these items.
  ReleaseItems(old);
}

bool CCacheManager::ShowBatch(const std::wstring& id, int style, bool first, int option, int final) {
  if (NewerRequestWaits() || !NotifyView(CacheChangeInfo::kAboutToChange, id, style, 0, final)) return false;
  if (first) {
    std::lock_guard guard(viewLock);
    folderGetter->ClearDisplay();  // it still showed the items of the request before
  }
  RebuildList(option);
  NotifyView(CacheChangeInfo::kChanged, id, style, first ? 1 : 0, final);
  return true;
}

// Rows without a NamePath are neither kept nor counted. The first batch is small so that something
// appears soon: of 2350 matches, batches go out after 100, 1100 and 2100, and the last 250 are
// left to RunSearchOrCategory. A false return means the read stopped early, for a newer request or
// at the cap.
bool CCacheManager::ReadMatches(CCacheStatement& statement, bool files, const MatchBatch& batch, int& found) {
  std::size_t counted = 0;
  std::size_t limit = kFirstBatch;
  while (statement.NextRow()) {
    CacheItemPtr row = files ? CacheItemPtr(ReadFileRow(statement.Get())) : CacheItemPtr(ReadCatalogRow(statement.Get()));
    if (row && !row->NamePath.empty()) {
      Adopt(std::move(row));
      if (++counted == limit) {
        batch.notify(found == 0);
        // found is a mark, not a count. SearchDatabase passes the same one to both reads, so the
        // first batch of files does not clear the folders already shown.
        found = 1;
        counted = 0;
        limit = kLaterBatch;
        if (!GiveViewTimeToDraw()) return false;
      }
    }
    if (NewerRequestWaits() || ShownCount() >= batch.cap) return false;
  }
  return true;
}

// Any new request sets the work signal, so the wait ends the moment one waits; a wake-up
// for other work is kept for the cycle's end.
bool CCacheManager::GiveViewTimeToDraw() {
  const plat::DWORD start = clock.TickCount();
  while (!NewerRequestWaits()) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms.
    const plat::DWORD spent = clock.TickCount() - start;
    if (spent >= kDrawMs) return true;
    if (clock.Wait(*workSignal, kDrawMs - spent)) wokenInCycle = true;
  }
  return false;
}

void CCacheManager::SearchDatabase(const std::wstring& keyword, int& found) {
  found = 0;
  CCalTime timer(L"SearchDatabase-Keyword", CCalTime::kDefaultThresholdMs, clock);
  const auto batch = [&](int option) {
    // option is copied because the callback outlives the call that made it; the other captures
    // live until SearchDatabase returns.
    return MatchBatch{kSearchCap, [&, option](bool first) {
                        timer.TimeOut(5000, L"Read");
                        ShowBatch(keyword, CacheChangeInfo::kStyleSearch, first, option, 0);
                        timer.TimeOut(2000, L"NotifyViewCtrl");
                      }};
  };
  CCacheStatement folders;
  if (!database->Folders().SearchCatalogsByName(keyword, folders)) return;
  timer.TimeOut(1000, L"Search1");
  ReadMatches(folders, false, batch(1), found);
  folders.Finalize();
  // Folders and files share the cap, as ShownCount counts both; with 10000 folders found the files
  // are not searched.
  if (NewerRequestWaits() || ShownCount() >= kSearchCap) return;
  CCacheStatement files;
  if (!database->Files().SearchFilesByName(keyword, files)) return;
  timer.TimeOut(1000, L"Search2");
  ReadMatches(files, true, batch(0), found);
  timer.TimeOut(5000, L"SearchEnd");
}

void CCacheManager::SearchByStyle(int style, int& notified) {
  notified = 0;
  CCalTime timer(L"SearchDatabase::Style", CCalTime::kDefaultThresholdMs, clock);
  CCacheStatement statement;
  if (!database->Files().QueryFilesByStyle(style, statement)) return;
  timer.TimeOut(1000, L"Search");
  const MatchBatch batch{kCategoryCap, [&](bool first) {
                           timer.TimeOut(5000, L"Read");
                           ShowBatch(kCategoryId, style, first, 0, 0);
                           timer.TimeOut(1000, L"NotifyViewCtrl");
                         }};
  ReadMatches(statement, true, batch, notified);
  timer.TimeOut(5000, L"SearchEnd");
}
