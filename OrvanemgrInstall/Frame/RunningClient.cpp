/*
 * Detects a running client or setup by whether its named object can be opened, and closes the
 * client in stages: ask by event, wait, then kill by name.
 */
#include "Frame/RunningClient.h"

#include "Launch/ProcessFinder.h"
#include "plat/Clock.h"
#include "plat/NamedEvent.h"
#include "plat/NamedMutex.h"

namespace {

constexpr int kQuitProbes = 300;
constexpr plat::DWORD kProbeMs = 10;

}  // namespace

bool IsClientRunning() {
  plat::NamedMutex probe;
  return probe.Open(kClientRunningMutex) == plat::ERROR_SUCCESS;
}

bool IsOtherSetupRunning() {
  plat::NamedEvent probe;
  return probe.Open(kSetupRunningEvent) == plat::ERROR_SUCCESS;
}

void CloseRunningClient(const std::function<void()>& waiting) {
  if (!IsClientRunning()) return;
  plat::NamedEvent quit;
  if (quit.Open(kUninstallEvent) == plat::ERROR_SUCCESS) quit.Set();
  if (waiting) waiting();
  // Waits at most about 3 seconds (300 probes, 10 ms apart), and ends early once the mutex is
  // gone.
  for (int i = 0; i < kQuitProbes && IsClientRunning(); ++i) plat::ProcessClock().Sleep(kProbeMs);
  quit.Close();
  KillProcessByName(kClientProcessName, true);
}
