/*
 * Serves disks from memory, with the list, the failure flag and the call count guarded by lock_.
 * Setters store the new state before setting changed_, so a woken monitor finds it in place.
 */
#include "FakeUsbStorage.h"

namespace periphtest {

void FakeUsbStorage::SetDisks(std::vector<periph::UsbDiskView> disks) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    disks_ = std::move(disks);
  }
  changed_.Set();
}

void FakeUsbStorage::SetFailing(bool failing) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    failing_ = failing;
  }
  changed_.Set();
}

int FakeUsbStorage::Listings() {
  std::lock_guard<std::mutex> hold(lock_);
  return listings_;
}

bool FakeUsbStorage::ListDisks(std::vector<periph::UsbDiskView>* disks) {
  std::lock_guard<std::mutex> hold(lock_);
  ++listings_;
  // A failed call is counted too, and leaves the caller's list untouched.
  if (failing_) return false;
  *disks = disks_;
  return true;
}

periph::UsbDiskView Disk(const std::string& name, const std::string& serial, bool removable) {
  periph::UsbDiskView disk;
  disk.devicePath = "/sys/devices/usb1/1-1/host6/block/" + name;
  disk.name = name;
  disk.node = "/dev/" + name;
  disk.serial = serial;
  disk.vendorId = "0781";
  disk.productId = "5567";
  disk.vendor = "SanDisk";
  disk.model = "Cruzer_Blade";
  disk.removable = removable;
  // The same for each disk made here; name and serial tell disks apart.
  disk.number = 2064;
  return disk;
}

periph::UsbVolumeView Volume(const std::string& name, const std::string& uuid, const std::string& label,
                             const std::string& mountPoint) {
  // Label goes before uuid, the reverse of the parameters; both are strings, so a swap would still
  // compile.
  return {name, "/dev/" + name, label, uuid, mountPoint};
}

}  // namespace periphtest
