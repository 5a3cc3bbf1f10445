#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "plat/Clock.h"
#include "plat/Thread.h"

// The thread that removes whole folder subtrees from Cache.db, so that deleting a large
// folder never holds up the cache thread. It works over a connection of its own (the file
// must be in WAL mode, see CSqliteManager::ShareWithOtherConnections), never over the cache
// thread's: its deletes are never part of the cache thread's transactions. Each statement
// commits by itself; a write lock held by the other connection is waited for up to
// kBusyWaitMs.
//
// Per queued id, in order: the rows below it (SubtreeDelete), then its own folder row. The
// first failure drops the rest of the list taken (their rows stay in the file).
//
// Threads: Add and Stop from any thread; the work runs on the deleter's own thread, started
// by the first Add. Waits for work on the clock (given at construction; it must outlive the
// deleter); the waits for the other connection's lock run on real time.
class CSubtreeDeleter {
 public:
  static constexpr plat::DWORD kWakeCheckMs = 10000;
  static constexpr int kBusyWaitMs = 10000;
  static constexpr plat::DWORD kStopWaitMs = 5000;

  explicit CSubtreeDeleter(plat::Clock& clock = plat::ProcessClock());
  ~CSubtreeDeleter();  // Stop()
  CSubtreeDeleter(const CSubtreeDeleter&) = delete;
  CSubtreeDeleter& operator=(const CSubtreeDeleter&) = delete;

  // The file the deletes go to; set before the first Add.
  void SetDatabasePath(const std::wstring& path);
  // Appends the ids to the queue and wakes the thread, starting it on first use. Nothing for
  // an empty list, or after Stop.
  void Add(const std::vector<std::wstring>& ids);
  // Asks the thread to stop, cuts short the statement it runs, and joins it, waiting at most
  // ms. Ids still queued are not deleted. True when no deleter thread runs any more; on
  // time-out the thread, which shares no state with this object, ends on its own.
  bool Stop(plat::DWORD ms = kStopWaitMs);

  // Ids queued and not yet taken by the thread.
  std::size_t Pending() const;
  bool Running() const { return m_thread.Running(); }

  // What the thread shares with its owner (defined with the thread's code).
  struct Queue;

 private:
  std::shared_ptr<Queue> m_queue;
  plat::Clock& m_clock;
  plat::Thread m_thread{"CacheDeleter"};
};
