#include "SessionBus.h"

#include <signal.h>

#include <optional>
#include <sstream>

#include "support/ServerProcess.h"

SessionBus::SessionBus(const std::string& scratchFolder) {
  // The daemon forks once it listens and prints its address and process id, a line each.
  const std::optional<std::string> printed =
      support::ToolOutput({"dbus-daemon", "--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"},
                          scratchFolder + "/session-bus.out");
  if (!printed) return;
  std::istringstream lines(*printed);
  std::string address, pid;
  if (!std::getline(lines, address) || !std::getline(lines, pid)) return;
  try {
    pid_ = static_cast<pid_t>(std::stol(pid));
  } catch (const std::exception&) {
    return;
  }
  address_ = address;
}

SessionBus::~SessionBus() {
  if (pid_ > 0) ::kill(pid_, SIGTERM);  // not our child: it ends on its own after the signal
}
