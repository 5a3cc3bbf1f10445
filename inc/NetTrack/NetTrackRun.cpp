/*
 * Drives the tracker thread, which sleeps in poll on a wake-up descriptor, the watch and the
 * timer. A change notice leads to a fresh read of the configuration; without an address that
 * publishes 0 at once, otherwise it arms the timer. The timer's firing leads to the reachability
 * check, which publishes its answer and arms the timer for the next one. Open must succeed before
 * Run, because the loop and Stop both use the descriptor it makes.
 */
#include "NetTrack/NetTrackRun.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "NetTrack/NetProbe.h"
#include "NetTrack/NetStatePublisher.h"
#include "NetTrack/NetTrackSettings.h"
#include "NetTrack/ServerList.h"
#include "plat/Thread.h"
#include "server/src/log/Log.h"

namespace {

constexpr int kProbeAttempts = 3;
constexpr plat::DWORD kPollFailurePauseMs = 1000;

}  // namespace

NetTrackRun::NetTrackRun(NetTrackParts parts, const ServerList& servers, NetStatePublisher& publisher,
                         unsigned generation, std::atomic<int>& limited)
    : parts_(std::move(parts)), servers_(servers), publisher_(publisher), generation_(generation), limited_(limited) {}

int NetTrackRun::Open() {
  wake_.Reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  return wake_.Valid() ? 0 : errno;
}

void NetTrackRun::Run() {
  QS_LOG(LOG_INFO, "IInetTracker::NetTrackThread", L"Create thread NetTrackThread, ThreadID[%lu]",
         plat::GetCurrentThreadId());
  // The first read comes before the loop, so a machine whose configuration never changes still
  // gets its first check scheduled.
  Guarded("IInetTracker::BeginTrackNetState", parts_.timings.lateMs, [this] { BeginTrackNetState(); });
  while (!Stopped()) WaitForWork();
  ended_.Set();
}

void NetTrackRun::Stop() {
  // Set before both wake-ups, so a thread woken by either one finds it: the event ends a pause on
  // the clock, the descriptor ends poll.
  stop_.store(true, std::memory_order_release);
  stopped_.Set();
  const std::uint64_t one = 1;
  // The count is not read back, so the descriptor stays readable and even a poll entered after
  // Stop returns at once.
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
}

void NetTrackRun::WaitForWork() {
  pollfd fds[] = {{wake_.Get(), POLLIN, 0}, {parts_.watch->Fd(), POLLIN, 0}, {parts_.timer->Fd(), POLLIN, 0}};
  if (::poll(fds, 3, -1) < 0) {
    if (errno == EINTR) return;
    QS_LOG(LOG_ERROR, "IInetTracker::NetTrackThread", L"wait failed, errno %d", errno);
    // A poll that keeps failing returns immediately; without this pause the loop would spin and
    // flood the log. Stop cuts the pause short.
    parts_.clock->Wait(stopped_, kPollFailurePauseMs);
    return;
  }
  if (Stopped()) return;
  QS_LOG(LOG_TRACE, "IInetTracker::NetTrackThread", L"NetTrackThread thread of wait event succ");
  // Changes go first: arming or cancelling the timerfd timer there drops a firing not taken yet,
  // so OnTimer then finds none and the check waits for its new due time.
  if (fds[1].revents != 0) {
    Guarded("IInetTracker::NetStateTrackCallBack", parts_.timings.lateMs, [this] { OnChangeNotice(); });
  }
  if (fds[2].revents != 0) {
    Guarded("IInetTracker::ReadyToCheckNet", NetTrackSettings::kDefaultPeriodMs, [this] { OnTimer(); });
  }
}

// A step that fails does not end the tracking: its check is scheduled again.
template <class Step>
void NetTrackRun::Guarded(const char* function, plat::DWORD rearmMs, Step step) {
  try {
    step();
    return;
  } catch (...) {
  }
  QS_LOG(LOG_ERROR, function, L"Excption ....");
  Schedule(rearmMs);
}

void NetTrackRun::BeginTrackNetState() {
  NetAddressState state;
  requery_ = false;
  if (const int error = parts_.watch->Query(&state)) {
    QS_LOG(LOG_ERROR, "IInetTracker::BeginTrackNetState", L"call netlink query error, errno %d", error);
    requery_ = true;
    return Schedule(parts_.timings.lateMs);
  }
  if (!state.hasAddress) {
    // Without an address no check is scheduled; the next address or link notice starts the checks
    // again.
    parts_.timer->Cancel();
    limited_ = 0;
    return publisher_.Publish(generation_, 0);
  }
  Schedule(state.usableRoutes > 0 ? parts_.timings.nearMs : parts_.timings.lateMs);
}

void NetTrackRun::OnChangeNotice() {
  if (parts_.watch->TakeChanges()) BeginTrackNetState();
}

// After a failed read of the configuration the timer reads it again instead of checking.
void NetTrackRun::OnTimer() {
  if (!parts_.timer->TakeExpiry()) return;
  if (requery_) return BeginTrackNetState();
  ReadyToCheckNet();
}

void NetTrackRun::ReadyToCheckNet() {
  const NetTrackSettings settings = NetTrackSettings::Read();
  const int answer = CheckReachable(settings);
  // A stopped run neither publishes nor rearms, so the 0 that CheckReachable returns for an
  // interrupted pause goes no further.
  if (Stopped()) return;
  publisher_.Publish(generation_, answer);
  Schedule(settings.periodMs);
}

// Reachable while no server is named or no probe page is set; else when a probe attempt
// succeeds, or when the account server answers after three failed attempts.
int NetTrackRun::CheckReachable(const NetTrackSettings& settings) {
  if (servers_.IsEmpty() || settings.url.empty()) return 1;
  const NetProbe probe = CurrentNetProbe();
  for (int attempt = 1; attempt <= kProbeAttempts; ++attempt) {
    if (Probe(probe, settings)) {
      limited_ = 0;
      return 1;
    }
    limited_ = 1;
    // Three attempts have two pauses between them; after the third the account server is asked
    // without delay.
    if (attempt < kProbeAttempts && !PauseBeforeRetry()) return 0;
  }
  QS_LOG(LOG_INFO, "IInetTracker::ReadyToCheckNet", L"调用NCSI接口重试3次失败，调用AAS接口");
  if (!probe.askAccountServer || probe.askAccountServer() != 0) return 0;
  limited_ = 0;
  return 1;
}

bool NetTrackRun::Probe(const NetProbe& probe, const NetTrackSettings& settings) {
  if (probe.engineSawNetwork && probe.engineSawNetwork()) return true;
  std::wstring reply;
  // An empty reply fails even when the expected text is empty too, so an unset expectation proves
  // nothing.
  return probe.fetchPage && probe.fetchPage(settings.url, &reply) && !reply.empty() && reply == settings.expected;
}

// False when the run was stopped during the pause.
bool NetTrackRun::PauseBeforeRetry() {
  if (parts_.clock->Wait(stopped_, parts_.timings.retryMs)) return false;
  QS_LOG(LOG_INFO, "IInetTracker::ReadyToCheckNet", L"调用NCSI接口失败2秒重试");
  return true;
}

void NetTrackRun::Schedule(plat::DWORD ms) {
  if (!parts_.timer->Arm(ms)) {
    QS_LOG(LOG_ERROR, "IInetTracker::QueueCheckNetWorkItem", L"arming the check timer failed, errno %d", errno);
  }
}
