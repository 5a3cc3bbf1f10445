/*
 * Runs a private D-Bus session bus and points DBUS_SESSION_BUS_ADDRESS at it while the object
 * lives; the destructor restores the variable and stops the daemon.
 */
#include "support/SessionBus.h"

#include <cstdlib>

#include "support/AnnouncingChild.h"
#include "support/ServerProcess.h"

namespace support {

namespace {

constexpr char kVariable[] = "DBUS_SESSION_BUS_ADDRESS";

}  // namespace

SessionBus::SessionBus() {
  const std::string address = "--address=unix:path=" + dir_.File("bus");
  const AnnouncingChild bus = StartAnnouncing([&](int fd) {
    return std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                    "--nopidfile", address,     "--print-address=" + std::to_string(fd)};
  });
  pid_ = bus.pid;
  // Without an announced address the environment stays as it was, but pid_ is already kept, so the
  // destructor still stops the child.
  if (bus.line.empty()) return;
  address_ = bus.line;
  if (const char* before = std::getenv(kVariable)) previous_ = before;
  ::setenv(kVariable, address_.c_str(), 1);
}

SessionBus::~SessionBus() {
  if (!address_.empty()) {
    if (previous_) {
      ::setenv(kVariable, previous_->c_str(), 1);
    } else {
      ::unsetenv(kVariable);
    }
  }
  if (pid_ > 0) StopChild(pid_);
}

}  // namespace support
