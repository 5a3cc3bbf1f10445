#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Cache/Manager/CScanWriter.h"
#include "Cache/Manager/ScanNode.h"
#include "Cache/Manager/ScanPage.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"
#include "server/src/disk/CatalogListRecords.h"

// Keeps the whole cloud catalogue of the signed-in account in Cache.db: asks the service for
// the changes of the tree since the stored tokens (SyncDirFileInfo, pages of 400) and hands
// each page to the cache thread, which writes it one folder per main cycle (RunStep).
//
// Threads: the scanner's own thread sends the requests; a page arrives on a service thread;
// the cache thread writes it. A page belongs to the cache thread from its arrival until the
// cache thread asks for the next one. Start, Stop and the destructor run on the owner's
// thread (the cache thread); SetRefresh on any thread. A reply that arrives after Stop is
// dropped without touching the scanner.
//
// The thread waits until a request is due: it is woken when the cache thread asks for the
// next page and when a request failed. A failed request is asked again after a back-off on
// the scanner's clock (1 s, doubling up to 5 minutes), until it succeeds or the scanner
// stops. The owner's wake-up (SetOwnerWake) is set when a page arrives and when a change is
// reported, so the cache thread runs its step.
class CCacheScanner {
 public:
  static constexpr int kPageSize = 400;
  static constexpr plat::DWORD kStartDelayMs = 15000;
  static constexpr plat::DWORD kFirstRetryMs = 1000;
  static constexpr plat::DWORD kMaxRetryMs = 300000;

  // store: where pages are written (CScanWriter); styleOf gives the files' category; clock
  // runs the start delay, the poll and the back-off and must outlive the scanner.
  CCacheScanner(ScanStore store, FileStyleOf styleOf, plat::Clock& clock = plat::SystemClock());
  ~CCacheScanner();  // Stop()
  CCacheScanner(const CCacheScanner&) = delete;
  CCacheScanner& operator=(const CCacheScanner&) = delete;

  // Starts the thread; the first request, 15 s later, carries the stored tokens (an empty
  // one counts as "0"). False when the thread already runs or cannot start.
  bool Start(const std::wstring& account, const std::wstring& syncToken, const std::wstring& snapshotToken);
  // Stops the thread, waiting at most plat::Thread::kDestroyWaitMs.
  void Stop();

  // Set by the reply thread once a page arrived and by SetRefresh; before Start.
  void SetOwnerWake(std::shared_ptr<plat::Event> wake) { ownerWake_ = std::move(wake); }
  // A server event reported a change: once the listing is complete, sync again.
  void SetRefresh();

  // Cache thread: takes a page that arrived, or writes the next folder of the page being
  // saved; once a page is written asks for the next one, and once the listing is complete
  // and a change was reported, starts a new sync from the last tokens. True once when a
  // listing was completed that wrote rows into Cache.db: what searches and categories
  // read has changed.
  bool RunStep();
  // Cache thread: the last RunStep wrote a folder of a page that has more, so the next one
  // goes on without waiting for anything.
  bool StepWaits() const { return stepWaits_; }

  // Any thread: true once the last page of a listing is written (until a new sync starts).
  bool Complete() const { return synced_.load(std::memory_order_acquire); }
  // Requests sent so far.
  std::uint64_t Requests() const { return requests_.load(std::memory_order_acquire); }

 private:
  void ThreadProc(plat::StopSignal& stop);
  void Fetch();
  static void OnSyncDirFileInfo(int status, const tagSyncDirFileInfoRet& reply);
  void OnReply(int status, const tagSyncDirFileInfoRet& reply);
  void OnFailure();
  void RequestNextPage();

  const FileStyleOf styleOf_;
  plat::Clock& clock_;
  const std::uint64_t serial_;  // names the scanner in its requests' user data

  std::atomic<int> scanPending_{0};
  std::atomic<int> scanRefresh_{0};
  std::atomic<int> pageReady_{0};
  std::atomic<int> listingComplete_{0};
  std::atomic<bool> synced_{false};
  std::atomic<std::uint64_t> retryAt_{0};  // clock tick before which no request is sent
  std::atomic<std::uint64_t> requests_{0};
  std::atomic<plat::DWORD> retryMs_{kFirstRetryMs};  // the next back-off

  // Sent by the scanner thread; its tokens are written by the service thread only while no
  // request is under way.
  tagSyncDirFileInfoParam syncRequest_;
  // The page that arrived: written by the service thread before pageReady_, then the cache
  // thread's.
  ScanNodeList pageNodes_;
  std::wstring pageSyncToken_;
  std::wstring pageSnapshotToken_;
  bool pageTaken_ = false;  // cache thread
  bool stepWaits_ = false;  // cache thread
  CScanWriter writer_;      // cache thread
  std::shared_ptr<plat::Event> ownerWake_;
  // Set when the cache thread asks for the next page and when a request failed: the scanner
  // thread looks again when its next request is due.
  plat::Event nextPage_{plat::Event::Mode::Auto};

  plat::Thread thread_{"CacheScanner"};
};
