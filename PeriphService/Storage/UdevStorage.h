#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Storage/MountTable.h"
#include "Storage/UdevWatch.h"
#include "Storage/UsbStorage.h"

struct udev;
struct udev_device;

namespace periph {

// The system's USB disks through libudev: block devices of type disk with ID_BUS=usb,
// optical drives (ID_CDROM) left out; a disk's volumes are its partitions or, without
// them, the disk itself when it holds a file system. Mount points come from the mount
// table. A watch thread sets Changed on every block device event and, when the table is the
// kernel's, on every change of the mount table.
class UdevStorage final : public IUsbStorage {
 public:
  explicit UdevStorage(std::string mountInfoPath = MountTable::DefaultPath());
  ~UdevStorage() override;
  UdevStorage(const UdevStorage&) = delete;
  UdevStorage& operator=(const UdevStorage&) = delete;

  bool ListDisks(std::vector<UsbDiskView>* disks) override;
  plat::Event& Changed() override { return *changed_; }
  bool ReportsEveryChange() const override { return watch_.WatchesAll(); }

 private:
  UsbDiskView DiskView(udev_device* disk) const;
  std::vector<UsbVolumeView> Volumes(udev_device* disk) const;
  UsbVolumeView VolumeView(udev_device* volume) const;

  MountTable mounts_;
  udev* context_ = nullptr;  // used by the ListDisks caller's thread only
  std::shared_ptr<plat::Event> changed_;
  UdevWatch watch_;
};

// "\x20"-escaped udev text (ID_FS_LABEL_ENC) decoded; a NUL it names is dropped.
std::string DecodeUdevText(const std::string& text);

// The kernel's 32-bit encoding of a device number (as stat's st_dev of old).
std::int32_t EncodeDeviceNumber(unsigned major, unsigned minor);

}  // namespace periph
