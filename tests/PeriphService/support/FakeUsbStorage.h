#pragma once

#include <mutex>
#include <vector>

#include "Storage/UsbStorage.h"

namespace periphtest {

// The USB disks a test sets, listed as the system would list them. Setting them wakes a
// waiting monitor as a device event does. Any thread.
class FakeUsbStorage final : public periph::IUsbStorage {
 public:
  void SetDisks(std::vector<periph::UsbDiskView> disks);
  // While set, ListDisks fails as an unreadable mount table does.
  void SetFailing(bool failing);
  int Listings();  // how often ListDisks was called

  bool ListDisks(std::vector<periph::UsbDiskView>* disks) override;
  plat::Event& Changed() override { return changed_; }

 private:
  std::mutex lock_;
  std::vector<periph::UsbDiskView> disks_;
  bool failing_ = false;
  int listings_ = 0;
  plat::Event changed_{plat::Event::Mode::Auto};
};

// A disk as the tests describe one: serial, ids, vendor, removable; volumes added below.
periph::UsbDiskView Disk(const std::string& name, const std::string& serial, bool removable = true);
// A mounted volume (mountPoint empty: not mounted).
periph::UsbVolumeView Volume(const std::string& name, const std::string& uuid, const std::string& label,
                             const std::string& mountPoint);

}  // namespace periphtest
