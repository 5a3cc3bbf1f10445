#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/Event.h"

namespace periph {

// One volume of a USB disk: a partition, or the disk itself when it holds a file system.
// Texts are UTF-8 as the system gives them.
struct UsbVolumeView {
  std::string name;        // kernel name, "sdb1"
  std::string node;        // "/dev/sdb1"
  std::string label;       // file-system label; empty when none
  std::string fsUuid;      // file-system serial or UUID; empty when unknown
  std::string mountPoint;  // where it is mounted; empty when it is not
};

// One USB disk. Optical drives are never listed.
struct UsbDiskView {
  std::string devicePath;  // the disk's path in the system's device tree
  std::string name;        // kernel name, "sdb"
  std::string node;        // "/dev/sdb"
  std::string serial;      // the disk's serial number; empty when it reports none
  std::string vendorId;    // USB vendor id, hex digits
  std::string productId;   // USB product id, hex digits
  std::string vendor;      // vendor name as the disk reports it ("SanDisk")
  std::string model;       // model name ("Cruzer_Blade")
  bool removable = false;  // removable medium (a stick, a card reader), else a fixed disk
  std::int32_t number = -1;  // the disk's device number, -1 when unknown
  std::vector<UsbVolumeView> volumes;  // mounted or not
};

// The seam between the USB monitor and the system's device list.
class IUsbStorage {
 public:
  virtual ~IUsbStorage() = default;

  // The USB disks present now, each with its volumes and their mount points. False when
  // the device list or the mount table cannot be read (disks untouched). Called by one
  // thread at a time.
  virtual bool ListDisks(std::vector<UsbDiskView>* disks) = 0;

  // Set (auto-reset) when the system reports a block device added, changed or removed, so
  // that a waiting monitor looks again at once. Lives as long as the object.
  virtual plat::Event& Changed() = 0;
  // True when Changed is also set for every change of the mount table, so that a monitor
  // need not look between two changes.
  virtual bool ReportsEveryChange() const { return false; }
};

}  // namespace periph
