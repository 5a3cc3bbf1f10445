/*
 * A watchdog thread that waits in two stages, first for the poll's end and then through a grace
 * period, and kills unless a stop request ends either wait.
 */
#include "App/CSelfKill.h"

#include <utility>

#include "Log/Log.h"

namespace {
constexpr plat::DWORD kSelfKillJoinMs = 1000;
}

CSelfKill::CSelfKill(std::function<void()> kill, plat::Clock& clock) : kill_(std::move(kill)), clock_(clock) {}

CSelfKill::~CSelfKill() {
  thread_.RequestStop();
  thread_.Join(kSelfKillJoinMs);
}

void CSelfKill::Arm() {
  // The exchange lets exactly one caller start the thread, even when two threads arm at once.
  if (armed_.exchange(true)) return;
  thread_.Start([this](plat::StopSignal& stop) { Run(stop); });
}

void CSelfKill::Run(plat::StopSignal& stop) {
  const plat::DWORD first = clock_.WaitAny({&stop.StopEvent(), &pollEnded_}, kPollDeadlineMs);
  if (first == plat::WAIT_OBJECT_0 || stop.Requested()) return;
  if (first == plat::WAIT_TIMEOUT)
    MGR_LOG(CLog::kWarn, L"COrvaneMgrApp::SelfKill", L"exit poll not ended in %u ms", kPollDeadlineMs);
  // A poll that timed out gets the grace period too: 6000 + 3000 = 9000 ms of waiting before the
  // kill.
  if (stop.WaitFor(kAfterPollMs, clock_)) return;
  MGR_LOG(CLog::kWarn, L"COrvaneMgrApp::SelfKill", L"exit hangs, KillProcess");
  kill_();
}
