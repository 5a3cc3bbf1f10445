#pragma once

#include <atomic>
#include <memory>

#include "NetTrack/NetTimer.h"
#include "NetTrack/NetWatch.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/UniqueFd.h"

class NetStatePublisher;
class ServerList;
struct NetProbe;
struct NetTrackSettings;

// How soon a check follows a change of the network configuration, and the pause between
// two probe attempts.
struct NetTrackTimings {
  plat::DWORD nearMs = 2000;   // a default route is there
  plat::DWORD lateMs = 3000;   // none is (yet), or the configuration could not be read
  plat::DWORD retryMs = 2000;  // between probe attempts
};

// What a run is made of. The pauses between probe attempts and after a failed poll run on
// the clock, which must outlive the run's thread; the check timer keeps its own time.
struct NetTrackParts {
  std::unique_ptr<INetWatch> watch;
  std::unique_ptr<INetTimer> timer;
  NetTrackTimings timings;
  plat::Clock* clock = &plat::SystemClock();
};

// One tracking run, from a start to a shutdown of the tracker. Run is the body of the
// tracker thread: it reads the network configuration at once and after every change notice,
// runs the scheduled reachability checks one at a time, publishes their answers and writes
// the limited flag. A failure or an exception in a step is logged and the step's check
// scheduled again; the thread goes on until Stop.
//
// The servers, the publisher and the limited flag must outlive the run.
class NetTrackRun {
 public:
  NetTrackRun(NetTrackParts parts, const ServerList& servers, NetStatePublisher& publisher,
              unsigned generation, std::atomic<int>& limited);
  NetTrackRun(const NetTrackRun&) = delete;
  NetTrackRun& operator=(const NetTrackRun&) = delete;

  // 0, or the errno when the run's wake-up descriptor could not be made. Before Run.
  int Open();
  // The thread body; returns once Stop was called.
  void Run();
  // Any thread: makes Run return; a check in progress ends at its next pause, without
  // publishing. A probe step under way is not interrupted.
  void Stop();
  // True once Run has returned, waiting up to ms.
  bool WaitEnded(plat::DWORD ms) { return ended_.Wait(ms) == plat::WAIT_OBJECT_0; }

 private:
  bool Stopped() const { return stop_.load(std::memory_order_acquire); }
  void WaitForWork();
  template <class Step>
  void Guarded(const char* function, plat::DWORD rearmMs, Step step);
  void BeginTrackNetState();
  void OnChangeNotice();
  void OnTimer();
  void ReadyToCheckNet();
  int CheckReachable(const NetTrackSettings& settings);
  static bool Probe(const NetProbe& probe, const NetTrackSettings& settings);
  bool PauseBeforeRetry();
  void Schedule(plat::DWORD ms);

  NetTrackParts parts_;
  const ServerList& servers_;
  NetStatePublisher& publisher_;
  const unsigned generation_;
  std::atomic<int>& limited_;
  plat::UniqueFd wake_;
  bool requery_ = false;  // the last read of the configuration failed
  std::atomic<bool> stop_{false};
  plat::Event stopped_{plat::Event::Mode::Manual};
  plat::Event ended_{plat::Event::Mode::Manual};
};
