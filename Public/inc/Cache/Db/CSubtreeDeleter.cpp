/*
 * Deletes folder subtrees on a separate thread, fed through a queue that the owner and the thread
 * hold jointly. Add appends ids under the lock and sets the wake event; RunDeleter waits for it,
 * takes the whole list at once and works through it on its own connection. A stop request ends the
 * wait, the loop over the ids and, through the two SQLite handlers, a statement in progress.
 */
#include "Cache/Db/CSubtreeDeleter.h"

#include <mutex>

#include "Cache/Db/CCatalogInfoTable.h"
#include "Cache/Db/CFileInfoTable.h"
#include "Cache/Db/CSqliteManager.h"
#include "Cache/Db/SubtreeDelete.h"
#include "plat/Event.h"

struct CSubtreeDeleter::Queue {
  mutable std::mutex lock;  // guards path, ids and stopped
  std::wstring path;
  std::vector<std::wstring> ids;
  bool stopped = false;
  plat::Event wake{plat::Event::Mode::Manual};
};

namespace {

constexpr plat::DWORD kBusyStepMs = 5;
constexpr int kProgressSteps = 1000;

// The deleter's own connection: a statement gives up when a stop is asked for, and waits
// for the other connection's write lock only until then, or kBusyWaitMs.
class DeleterConnection {
 public:
  explicit DeleterConnection(plat::StopSignal& stop) : m_stop(stop) {}

  bool Open(const std::wstring& path) {
    // The connection stays open from one list to the next and keeps its file, so a path set later
    // has no effect on it.
    if (m_db.IsOpen()) return true;
    if (!m_db.Open(path)) return false;
    sqlite3_busy_handler(m_db.Handle(), &DeleterConnection::OnBusy, this);
    sqlite3_progress_handler(m_db.Handle(), kProgressSteps, &DeleterConnection::OnProgress, this);
    return true;
  }

  // Each id's subtree, then its own row; false at the first failure.
  bool DeleteEach(const std::vector<std::wstring>& ids) {
    for (const std::wstring& id : ids) {
      if (m_stop.Requested() || !DeleteSubtrees(m_folders, m_files, {id}) || !m_folders.DeleteCatalogs({id})) {
        return false;
      }
    }
    return true;
  }

 private:
  static int OnBusy(void* self, int attempts) {
    auto& connection = *static_cast<DeleterConnection*>(self);
    // Returning 0 makes the waiting statement give up. With steps of 5 ms the limit of 10000 ms is
    // reached at attempt 2000.
    if (attempts * static_cast<int>(kBusyStepMs) >= CSubtreeDeleter::kBusyWaitMs) return 0;
    return connection.m_stop.WaitFor(kBusyStepMs, plat::SystemClock()) ? 0 : 1;
  }
  // A non-zero result makes SQLite interrupt the running statement.
  static int OnProgress(void* self) { return static_cast<DeleterConnection*>(self)->m_stop.Requested() ? 1 : 0; }

  plat::StopSignal& m_stop;
  // Declared before the two tables, which are built on it, and so destroyed after them.
  CSqliteManager m_db;
  CCatalogInfoTable m_folders{m_db};
  CFileInfoTable m_files{m_db};
};

// Takes the whole queue; empty when nothing waits.
std::vector<std::wstring> TakeIds(CSubtreeDeleter::Queue& queue, std::wstring& path) {
  std::lock_guard<std::mutex> hold(queue.lock);
  path = queue.path;
  std::vector<std::wstring> ids;
  ids.swap(queue.ids);
  return ids;
}

void RunDeleter(const std::shared_ptr<CSubtreeDeleter::Queue>& queue, plat::Clock& clock, plat::StopSignal& stop) {
  DeleterConnection connection(stop);
  while (!stop.Requested()) {
    if (clock.WaitAny({&queue->wake, &stop.StopEvent()}, CSubtreeDeleter::kWakeCheckMs) != plat::WAIT_OBJECT_0) continue;
    // The reset must come before the list is taken. Done afterwards, it could wipe out the signal
    // of an Add that came after the last take, and those ids would wait for the next Add.
    queue->wake.Reset();
    std::wstring path;
    for (auto ids = TakeIds(*queue, path); !ids.empty() && !stop.Requested(); ids = TakeIds(*queue, path)) {
      if (connection.Open(path)) connection.DeleteEach(ids);
    }
  }
}

}  // namespace

CSubtreeDeleter::CSubtreeDeleter(plat::Clock& clock) : m_queue(std::make_shared<Queue>()), m_clock(clock) {}

CSubtreeDeleter::~CSubtreeDeleter() { Stop(); }

void CSubtreeDeleter::SetDatabasePath(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(m_queue->lock);
  m_queue->path = path;
}

void CSubtreeDeleter::Add(const std::vector<std::wstring>& ids) {
  if (ids.empty()) return;
  std::lock_guard<std::mutex> hold(m_queue->lock);
  if (m_queue->stopped) return;
  m_queue->ids.insert(m_queue->ids.end(), ids.begin(), ids.end());
  if (!m_thread.Running()) {
    // The thread gets its own share of the queue and no pointer to this object, so it can run on
    // after a Stop that timed out.
    std::shared_ptr<Queue> queue = m_queue;
    plat::Clock& clock = m_clock;
    m_thread.Start([queue, &clock](plat::StopSignal& stop) { RunDeleter(queue, clock, stop); });
  }
  m_queue->wake.Set();
}

bool CSubtreeDeleter::Stop(plat::DWORD ms) {
  {
    std::lock_guard<std::mutex> hold(m_queue->lock);
    // Set under the lock that Add holds while it starts the thread, so no thread can start after
    // this point. The join is outside the lock because the thread needs it in TakeIds.
    m_queue->stopped = true;
  }
  m_thread.RequestStop();
  return m_thread.Join(ms);
}

std::size_t CSubtreeDeleter::Pending() const {
  std::lock_guard<std::mutex> hold(m_queue->lock);
  return m_queue->ids.size();
}
