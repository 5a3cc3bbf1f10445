#include "Storage/UdevWatch.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "DeviceLog/Log.h"
#include "plat/UniqueFd.h"

namespace periph {

struct UdevWatch::Shared {
  explicit Shared(std::shared_ptr<plat::Event> c) : changed(std::move(c)) {}
  ~Shared() {
    if (monitor != nullptr) udev_monitor_unref(monitor);
    if (context != nullptr) udev_unref(context);
  }

  std::shared_ptr<plat::Event> changed;
  plat::UniqueFd wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};  // written to stop the thread
  plat::UniqueFd mounts;  // the kernel's mount table, which polls POLLPRI on each change
  udev* context = nullptr;          // made by the constructor, then used by the thread only
  udev_monitor* monitor = nullptr;
};

namespace {

// The udev monitor of block devices, or null.
udev_monitor* OpenMonitor(udev* context) {
  udev_monitor* monitor = context != nullptr ? udev_monitor_new_from_netlink(context, "udev") : nullptr;
  if (monitor == nullptr) return nullptr;
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "block", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor) < 0) {
    udev_monitor_unref(monitor);
    return nullptr;
  }
  return monitor;
}

}  // namespace

UdevWatch::UdevWatch(std::shared_ptr<plat::Event> changed, const std::string& mountInfoPath)
    : shared_(std::make_shared<Shared>(std::move(changed))), thread_("periph-udev") {
  // Listening from here on: an event after the constructor returns is not missed.
  if (mountInfoPath.starts_with("/proc/")) shared_->mounts.Reset(::open(mountInfoPath.c_str(), O_RDONLY | O_CLOEXEC));
  shared_->context = udev_new();
  shared_->monitor = OpenMonitor(shared_->context);
  if (shared_->monitor == nullptr) {
    const int error = errno;
    PERIPH_LOG_ERR(CLog::kWarn, error, L"UdevWatch::UdevWatch", L"udev monitor unavailable; polling only");
    return;
  }
  thread_.Start([shared = shared_](plat::StopSignal& stop) { Run(shared, stop); });
}

UdevWatch::~UdevWatch() {
  thread_.RequestStop();
  const std::uint64_t one = 1;
  if (shared_->wake.Valid() && ::write(shared_->wake.Get(), &one, sizeof one) < 0) {
    // The thread still sees the stop request at its next wake.
  }
}

bool UdevWatch::WatchesAll() const { return thread_.Running() && shared_->mounts.Valid(); }

void UdevWatch::Run(const std::shared_ptr<Shared>& shared, plat::StopSignal& stop) {
  udev_monitor* monitor = shared->monitor;
  while (!stop.Requested()) {
    pollfd fds[3] = {{udev_monitor_get_fd(monitor), POLLIN, 0},
                     {shared->wake.Get(), POLLIN, 0},
                     {shared->mounts.Get(), POLLPRI, 0}};  // a closed fd (-1) is left out
    if (::poll(fds, 3, -1) <= 0 || (fds[1].revents & POLLIN) != 0) continue;
    bool any = (fds[2].revents & (POLLPRI | POLLERR)) != 0;
    while (udev_device* device = udev_monitor_receive_device(monitor)) {
      udev_device_unref(device);
      any = true;
    }
    if (any) shared->changed->Set();
  }
}

}  // namespace periph
