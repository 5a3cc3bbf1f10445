/*
 * Brings the account's catalogue changes over one page at a time. ThreadProc sends a request once
 * scanPending_ is set and retryAt_ has passed; the reply finds its scanner by serial, builds the
 * page and raises pageReady_; RunStep passes the page to the writer, saves it step by step and
 * then raises scanPending_ again. A failed request goes straight back from OnFailure to
 * ThreadProc. After the first one, a request follows only a written page or a failure, so the page
 * and token fields change hands through the atomic flags without a lock.
 */
#include "Cache/Manager/CCacheScanner.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "Log/Log.h"
#include "QuorelSdk/SdkCatalog.h"
#include "StaticTable/StaticTable.h"

namespace {

// The scanners that may still receive a reply, by serial: a reply for a scanner that is gone
// finds nothing. The lock is held while a reply is handled, so a scanner leaves only when
// none of its replies is running.
struct Registry {
  std::mutex lock;
  std::map<std::uint64_t, CCacheScanner*> live;
  std::uint64_t next = 0;
};

Registry& Scanners() {
  static Registry registry;
  return registry;
}

std::wstring TokenOrZero(const std::wstring& token) { return token.empty() ? L"0" : token; }

}  // namespace

CCacheScanner::CCacheScanner(ScanStore store, FileStyleOf styleOf, plat::Clock& clock)
    : styleOf_(std::move(styleOf)),
      clock_(clock),
      serial_([] {
        // Serials start at 1 and are not reused, so a late reply cannot be taken for one of a
        // newer scanner, even one at the same address.
        std::lock_guard guard(Scanners().lock);
        return ++Scanners().next;
      }()),
      writer_(std::move(store)) {}

CCacheScanner::~CCacheScanner() { Stop(); }

bool CCacheScanner::Start(const std::wstring& account, const std::wstring& syncToken,
                          const std::wstring& snapshotToken) {
  if (thread_.Running()) return false;
  syncRequest_.account = account;
  syncRequest_.catalogIDList = {MY_FILE_ID};
  syncRequest_.syncToken = TokenOrZero(syncToken);
  syncRequest_.snapshotToken = TokenOrZero(snapshotToken);
  pageReady_.store(0, std::memory_order_release);
  listingComplete_.store(0, std::memory_order_release);
  scanPending_.store(1, std::memory_order_release);
  {
    std::lock_guard guard(Scanners().lock);
    // Entered before the thread starts, or the first reply could find no scanner.
    Scanners().live[serial_] = this;
  }
  return thread_.Start([this](plat::StopSignal& stop) { ThreadProc(stop); });
}

void CCacheScanner::Stop() {
  thread_.RequestStop();
  thread_.Join(plat::Thread::kDestroyWaitMs);
  // Waits out a reply that is being handled; later ones find no entry. The mutex is not recursive,
  // so Stop must not be called from inside OnReply.
  std::lock_guard guard(Scanners().lock);
  Scanners().live.erase(serial_);
}

void CCacheScanner::ThreadProc(plat::StopSignal& stop) {
  if (stop.WaitFor(kStartDelayMs, clock_)) return;
  while (!stop.Requested()) {
    plat::DWORD wait = plat::INFINITE;
    if (scanPending_.load(std::memory_order_acquire) == 1) {
      const std::uint64_t now = clock_.TickCount64();
      const std::uint64_t due = retryAt_.load(std::memory_order_acquire);
      if (now >= due) {
        scanPending_.store(0, std::memory_order_release);
        // Cleared before the request goes out, so that a SetRefresh during the request is not
        // wiped by it.
        scanRefresh_.store(0, std::memory_order_release);
        Fetch();
        // Fetch may have failed at once and set scanPending_ again, so the flags are read anew
        // before waiting.
        continue;
      }
      wait = static_cast<plat::DWORD>(due - now);
    }
    clock_.WaitAny({&stop.StopEvent(), &nextPage_}, wait);
  }
}

void CCacheScanner::Fetch() {
  syncRequest_.syncFlag = L"0";
  syncRequest_.depth = L"-1";
  syncRequest_.pageSize = kPageSize;
  tagSyncDirFileInfoRet reply;
  requests_.fetch_add(1, std::memory_order_acq_rel);
  const int sent = SyncDirFileInfo(syncRequest_, reply, &CCacheScanner::OnSyncDirFileInfo,
                                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(serial_)));
  if (sent != 0) OnFailure();
}

void CCacheScanner::OnSyncDirFileInfo(int status, const tagSyncDirFileInfoRet& reply) {
  const auto serial = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(reply.pUserData));
  std::lock_guard guard(Scanners().lock);
  const auto it = Scanners().live.find(serial);
  if (it != Scanners().live.end()) it->second->OnReply(status, reply);
}

void CCacheScanner::OnReply(int status, const tagSyncDirFileInfoRet& reply) {
  if (status != 0) {
    MGR_LOG(CLog::kError, L"CCacheScanner::OnSyncDirFileInfo", L"[Scanner] sync failed: %d, again in %u ms",
            status, retryMs_.load());
    return OnFailure();
  }
  retryMs_ = kFirstRetryMs;
  pageNodes_.clear();
  BuildFolderNodes(reply.catalogInfoList, pageNodes_);
  AttachFiles(reply.contentInfoList, styleOf_, pageNodes_);
  syncRequest_.syncToken = reply.syncToken;
  syncRequest_.snapshotToken = reply.snapshotToken;
  pageSyncToken_ = reply.syncToken;
  pageSnapshotToken_ = reply.snapshotToken;
  listingComplete_.store(reply.completed == 1 ? 1 : 0, std::memory_order_release);
  pageReady_.store(1, std::memory_order_release);
  if (ownerWake_) ownerWake_->Set();
}

void CCacheScanner::OnFailure() {
  const plat::DWORD wait = retryMs_.load();
  // Set before scanPending_, since the thread reads that flag first and then this time. The waits
  // run 1000, 2000, 4000 and so on to 256000 ms; the next doubling, 512000, is cut to 300000.
  retryAt_.store(clock_.TickCount64() + wait, std::memory_order_release);
  retryMs_.store(std::min(wait * 2, kMaxRetryMs));
  pageReady_.store(0, std::memory_order_release);
  scanPending_.store(1, std::memory_order_release);
  nextPage_.Set();
}

void CCacheScanner::SetRefresh() {
  scanRefresh_.store(1, std::memory_order_release);
  if (ownerWake_) ownerWake_->Set();
}

void CCacheScanner::RequestNextPage() {
  pageTaken_ = false;
  synced_.store(false, std::memory_order_release);
  // Must come before scanPending_: the thread may send at once, and clearing the flag later could
  // wipe out the new page's arrival.
  pageReady_.store(0, std::memory_order_release);
  scanPending_.store(1, std::memory_order_release);
  nextPage_.Set();
}

bool CCacheScanner::RunStep() {
  stepWaits_ = false;
  if (pageReady_.load(std::memory_order_acquire) != 1) return false;
  const bool complete = listingComplete_.load(std::memory_order_acquire) == 1;
  if (!pageTaken_) {
    writer_.TakePage(std::move(pageNodes_), pageSyncToken_, pageSnapshotToken_, complete);
    pageNodes_.clear();
    pageTaken_ = true;
  }
  if (writer_.SaveNext()) {
    stepWaits_ = true;
    return false;
  }
  if (!complete) {
    if (writer_.MayGoOn()) RequestNextPage();
    return false;
  }
  // pageReady_ stays 1 after the last page, so later steps come back here; that is how a
  // SetRefresh long after the listing gets its new sync.
  synced_.store(true, std::memory_order_release);
  const bool changed = writer_.TakeChange();
  if (scanRefresh_.load(std::memory_order_acquire) == 1) RequestNextPage();
  return changed;
}
