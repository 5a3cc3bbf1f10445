/*
 * Turns the cache's posted messages into calls that block until a result is there. Ask stores in
 * awaited_ what is wanted, raises the request and posts a marker; Procedure, run by the message
 * loop, then fills awaited_ or queues edit answers in answers_. ShowFolder and Search end in
 * Finish, which hands over the last list kept, and WaitAnswer takes its answer from the queue. The
 * state has no lock: it is touched by the window's thread alone, inside these waits.
 */
#include "CacheView.h"

#include <algorithm>
#include <memory>

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheEditMessages.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/TransferEntries.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

constexpr plat::UINT kMarker = plat::WM_USER + 0x101;
constexpr plat::DWORD kListWaitMs = 60000;
constexpr plat::DWORD kAnswerWaitMs = 60000;

}  // namespace

CacheView::CacheView(CCacheManager& cache) : cache_(cache), getter_(cache.FolderGetter()) {
  // The window is made in the body, when the members declared after window_ are built too, since
  // the procedure uses them.
  window_ = plat::CreateWindow(L"mgr-cache.view", L"", nullptr,
                               [this](plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
                                 return Procedure(hwnd, message, w, l);
                               });
}

CacheView::~CacheView() { plat::DestroyWindow(window_); }

plat::LRESULT CacheView::Procedure(plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
  switch (message) {
    case kMarker:
      ++markers_;
      // Posted messages are handled in order, so the lists handled from here on were posted after
      // the marker and can belong to the present request.
      awaited_.current = true;
      return 0;
    case WM_CACHE_FOLDER_GONE:
      // The folder has no row and the cache went back to the one before: nothing will show.
      if (l != 0 && *reinterpret_cast<std::wstring*>(l) == awaited_.id) awaited_.gone = true;
      // The string is freed after the comparison above, which still reads it.
      FreeRecord(message, l);
      return 0;
    case WM_CACHE_DATA_CHANGE_EVENT: {
      // The pointer takes over the record, so it is freed on return, also when OnChange passes the
      // change over.
      const std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(l));
      if (info) OnChange(*info);
      return 0;
    }
    case WM_UPDATE_CATALOG:
    case WM_UPDATE_CONTENT:
    case WM_DELETE_FILE:
    case WM_MKDIR:
    case WM_COPY_DIR:
    case WM_MOVEEX:
      // The status comes in w. Answers are queued because one may be handled while the loop runs
      // for another wait, before WaitAnswer asks for it.
      answers_.emplace_back(message, static_cast<int>(w));
      FreeRecord(message, l);
      return 0;
    default:
      FreeRecord(message, l);
      return plat::DefWindowProc(hwnd, message, w, l);
  }
}

// A record must be deleted as the type it was allocated as, with delete[] for the character array
// of WM_MKDIR. A message that starts to carry a record needs its own case here, or the record
// leaks.
void CacheView::FreeRecord(plat::UINT message, plat::LPARAM l) {
  switch (message) {
    case WM_UPDATE_CATALOG:
      delete reinterpret_cast<CacheItem*>(l);
      break;
    case WM_MKDIR:
      delete[] reinterpret_cast<wchar_t*>(l);
      break;
    case WM_COPY_DIR:
    case WM_MOVEEX:
    case WM_CACHE_THUMBNAILS:
      delete reinterpret_cast<std::vector<std::wstring>*>(l);
      break;
    case WM_CACHE_FOLDER_GONE:
      delete reinterpret_cast<std::wstring*>(l);
      break;
    case WM_CACHE_TRANSFER_STATES:
      delete reinterpret_cast<std::vector<TransferNotification>*>(l);
      break;
    default:
      break;
  }
}

// The display list is read in the handler, under the manager's view lock, since the cache
// thread may change the list again once this notification was sent.
void CacheView::OnChange(const CacheChangeInfo& info) {
  Awaited& a = awaited_;
  if (!awaiting_ || !a.current || info.kind != CacheChangeInfo::kChanged) return;
  // With final set, batches marked 0 are skipped: of batches marked 0, 0 and 1 the third is kept.
  // Without it every matching list is taken.
  if (info.style != a.style || info.Id != a.id || (a.final && info.final == 0)) return;
  a.shown.namePath = info.NamePath;
  a.shown.path = info.Path;
  // A later list replaces the one before it, so what remains at the end is the newest state.
  a.shown.items.clear();
  cache_.ReadDisplayList([&](const std::vector<CacheItem*>& shown) {
    for (const CacheItem* item : shown) a.shown.items.push_back(item->Copy());
  });
  a.arrived = true;
}

// awaited_ is set before the request goes out, so that a quick answer is never compared with the
// previous request.
void CacheView::Ask(Awaited awaited, int (CFolderGetter::*ask)(const std::wstring&)) {
  awaited_ = std::move(awaited);
  awaiting_ = true;
  (getter_.*ask)(awaited_.id);
  Drain();
}

void CacheView::Drain() {
  // With 3 markers handled so far, the loop runs until the count is 4, and by then whatever was
  // posted ahead of the new marker has been handled too.
  const int wanted = markers_ + 1;
  plat::PostMessage(window_, kMarker, 0, 0);
  plat::RunLoopUntil([&] { return markers_ >= wanted; }, kListWaitMs);
}

bool CacheView::Finish(const std::function<bool()>& done, ShownFolder* shown) {
  plat::RunLoopUntil([&] { return awaited_.gone || done(); }, kListWaitMs);
  // From here OnChange ignores further changes, so later messages cannot alter awaited_.
  awaiting_ = false;
  if (awaited_.gone || !awaited_.arrived) return false;
  *shown = std::move(awaited_.shown);
  return true;
}

// Equal counters mean that the latest request was served; the listing must be over as well,
// because it can still change the rows.
bool CacheView::Settled(const std::wstring& id) {
  const FolderRequest latest = getter_.LatestRequest();
  return latest.doneCounter == latest.counter && !cache_.ListingUnderWay(id);
}

bool CacheView::ShowFolder(const std::wstring& id, ShownFolder* shown) {
  Awaited awaited;
  awaited.style = CacheChangeInfo::kStyleFolder;
  awaited.id = id;
  Ask(std::move(awaited), &CFolderGetter::RequestFolder);
  const bool settled = plat::RunLoopUntil([&] { return awaited_.gone || Settled(id); }, kListWaitMs) ==
                       plat::LoopEnd::Done;
  if (settled && !awaited_.gone) {
    // A slot is served in a low cycle, after the whole main cycle that merged the listing's
    // end: once it answers, that cycle's changes are posted, and the marker behind them
    // comes after them.
    std::vector<CacheChildEntry> children;
    // The children are not read; the call is made for the moment at which it returns.
    cache_.GetChildName(id, children);
    Drain();
  }
  // Nothing is left to wait for, so done is true at once. It is called after a time-out too,
  // because it also ends the awaiting.
  const bool listed = Finish([] { return true; }, shown);
  return settled && listed;
}

bool CacheView::Search(const std::wstring& word, ShownFolder* found) {
  Awaited awaited;
  awaited.style = CacheChangeInfo::kStyleSearch;
  // The word stands where a folder request has its id, and OnChange compares the Id of a change
  // with it.
  awaited.id = word;
  awaited.final = true;
  Ask(std::move(awaited), &CFolderGetter::RequestSearch);
  return Finish([this] { return awaited_.arrived; }, found);
}

bool CacheView::WaitAnswer(plat::UINT message, int* status) {
  const auto answered = [&] {
    return std::any_of(answers_.begin(), answers_.end(), [&](const auto& a) { return a.first == message; });
  };
  if (plat::RunLoopUntil(answered, kAnswerWaitMs) != plat::LoopEnd::Done) return false;
  // The oldest answer of this kind is taken, and its status is read before erase makes the
  // iterator invalid.
  const auto it = std::find_if(answers_.begin(), answers_.end(), [&](const auto& a) { return a.first == message; });
  *status = it->second;
  answers_.erase(it);
  return true;
}
