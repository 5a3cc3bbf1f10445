/*
 * Starts and stops the network tracker and forwards the static calls to one process-wide Tracker.
 * A start opens a watch and a timer, builds a NetTrackRun from them and runs it on a detached
 * thread; a shutdown stops that run and closes the publisher. The server list and publisher belong
 * to the Tracker and outlast single runs, so servers and the attached event can be set before a
 * start.
 */
#include "NetTrack/InternetTracker.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <utility>

#include "NetTrack/NetStatePublisher.h"
#include "NetTrack/NetTrackEnv.h"
#include "NetTrack/NetlinkWatch.h"
#include "NetTrack/ServerList.h"
#include "NetTrack/TimerFdTimer.h"
#include "plat/WorkerRegistry.h"
#include "server/src/log/Log.h"

std::atomic<int> IInetTracker::s_isNetWork{1};
std::atomic<int> IInetTracker::s_isLimited{0};

namespace {

constexpr plat::DWORD kShutdownWaitMs = 500;

// The tracker's state. The start lock serialises starts, shutdowns and changes of the
// environment; the publisher's lock is taken after it. A run's thread takes neither.
struct Tracker {
  std::mutex startLock;
  NetTrackEnv env;
  std::shared_ptr<NetTrackRun> run;
  ServerList servers;
  NetStatePublisher publisher{IInetTracker::s_isNetWork};
};

// Never destroyed: a run that outlived its shutdown wait may still use it while the process
// ends.
Tracker& TheTracker() {
  static Tracker* tracker = new Tracker;
  return *tracker;
}

template <class Part>
bool Opened(const Part& part, const wchar_t* what) {
  // errno is read here, so nothing that could change it may come between the opening and this
  // call.
  if (!part) QS_LOG(LOG_ERROR, "IInetTracker::StartNetTrack", L"%s failed, errno %d", what, errno);
  return part != nullptr;
}

// An opener set in the environment takes precedence over the netlink watch. It is consulted at
// each start, so SetNetTrackEnv does not replace the watch of a run in progress.
std::unique_ptr<INetWatch> OpenWatch(const NetTrackEnv& env) {
  return env.openWatch ? env.openWatch() : NetlinkWatch::Open();
}

std::unique_ptr<INetTimer> OpenTimer(const NetTrackEnv& env) {
  return env.openTimer ? env.openTimer() : TimerFdTimer::Open();
}

// A run ready to start, or null (logged) when one of its parts could not be opened.
std::shared_ptr<NetTrackRun> MakeRun(Tracker& t) {
  NetTrackParts parts{OpenWatch(t.env), nullptr, t.env.timings, t.env.clock};
  if (!Opened(parts.watch, L"opening the network watch")) return nullptr;
  parts.timer = OpenTimer(t.env);
  if (!Opened(parts.timer, L"creating the check timer")) return nullptr;
  // The publisher is opened only once both parts exist. When a later step fails, StartNetTrack
  // closes it again.
  auto run = std::make_shared<NetTrackRun>(std::move(parts), t.servers, t.publisher, t.publisher.Open(),
                                           IInetTracker::s_isLimited);
  if (const int error = run->Open()) {
    QS_LOG(LOG_ERROR, "IInetTracker::StartNetTrack", L"creating the wake-up event failed, errno %d", error);
    return nullptr;
  }
  return run;
}

bool StartThread(const std::shared_ptr<NetTrackRun>& run) {
  // The lambda holds its own shared_ptr, which keeps the run alive after ShutDownNetTrack has
  // dropped the tracker's.
  if (plat::RunDetached("NetTrackThread", [run] { run->Run(); })) return true;
  QS_LOG(LOG_ERROR, "IInetTracker::StartNetTrack", L"Create thread NetTrackThread failed");
  return false;
}

}  // namespace

int IInetTracker::StartNetTrack() {
  Tracker& t = TheTracker();
  std::lock_guard guard(t.startLock);
  if (t.run) return 1;
  try {
    std::shared_ptr<NetTrackRun> run = MakeRun(t);
    if (run && StartThread(run)) {
      // Stored only after the thread has started, so a failed start leaves t.run null and can be
      // tried again.
      t.run = std::move(run);
      return 1;
    }
  } catch (...) {
    QS_LOG(LOG_ERROR, "IInetTracker::StartNetTrack", L"Excption ....");
  }
  // Reached by each failure, an exception included.
  t.publisher.Close();
  return 0;
}

void IInetTracker::ShutDownNetTrack() {
  Tracker& t = TheTracker();
  std::lock_guard guard(t.startLock);
  if (!t.run) return;
  t.run->Stop();
  // The start lock is held during the wait, so a concurrent start waits too. The run's thread
  // never takes this lock, so the wait cannot deadlock.
  if (!t.run->WaitEnded(kShutdownWaitMs)) {
    QS_LOG(LOG_WARN, "IInetTracker::ShutDownNetTrack", L"NetTrackThread still busy, it ends on its own");
  }
  // Closed even when the wait timed out, so that a late thread can no longer publish.
  t.publisher.Close();
  t.run.reset();
}

plat::DWORD IInetTracker::Attach(plat::Event* event) {
  TheTracker().publisher.Attach(event);
  return plat::ERROR_SUCCESS;
}

void IInetTracker::DeAttach() { TheTracker().publisher.DeAttach(); }

// The list calls do not take the start lock, so they are not held up by a shutdown in progress.
void IInetTracker::SetServer(const wchar_t* server) { TheTracker().servers.Add(server); }

void IInetTracker::Reset(const wchar_t* server) { TheTracker().servers.Reset(server); }

void IInetTracker::Clear() { TheTracker().servers.Clear(); }

void SetNetTrackEnv(NetTrackEnv env) {
  Tracker& t = TheTracker();
  std::lock_guard guard(t.startLock);
  t.env = std::move(env);
}
