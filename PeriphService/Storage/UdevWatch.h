#pragma once

#include <memory>
#include <string>

#include "plat/Event.h"
#include "plat/Thread.h"

namespace periph {

// A thread that listens to the system's device events (udev) for block devices and, when
// mountInfoPath is the kernel's mount table (under /proc), to the table's changes, and sets
// `changed` on each; it listens from the end of the constructor on and waits without a
// time-out. Without a udev monitor (none can be opened) there is no thread and nothing is
// ever set. Destruction stops the thread; the wait is bounded (plat::Thread) and `changed`
// must outlive a thread that had to be left running.
class UdevWatch {
 public:
  UdevWatch(std::shared_ptr<plat::Event> changed, const std::string& mountInfoPath);
  // Both the devices and the mount table are watched.
  bool WatchesAll() const;
  ~UdevWatch();
  UdevWatch(const UdevWatch&) = delete;
  UdevWatch& operator=(const UdevWatch&) = delete;

 private:
  struct Shared;

  static void Run(const std::shared_ptr<Shared>& shared, plat::StopSignal& stop);

  std::shared_ptr<Shared> shared_;
  plat::Thread thread_;  // last: stopped and joined first
};

}  // namespace periph
