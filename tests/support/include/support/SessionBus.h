#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "support/TempHome.h"

namespace support {

// A session bus of its own (dbus-daemon on a socket in a temporary folder) for the programs
// a test starts, as a desktop session has one. While the object lives, this process's
// DBUS_SESSION_BUS_ADDRESS names it, so that children find it and never launch a bus
// themselves: the client's launch forks beside its running threads, and under
// AddressSanitizer the forked child can hang in the allocator with the client waiting for it.
// Up once the bus gave its address (within 10 s); stopped with the object, which puts the
// variable back as it was.
class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool Up() const { return pid_ > 0 && !address_.empty(); }
  const std::string& Address() const { return address_; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string address_;
  std::optional<std::string> previous_;  // the variable before, when it was set
};

}  // namespace support
