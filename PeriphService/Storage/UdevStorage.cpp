/*
 * Builds the list of USB disks and their volumes from what libudev knows of the block devices.
 * ListDisks loads the mount table, enumerates the devices and passes each disk to DiskView, which
 * gathers its partitions through Volumes and VolumeView. Mount points are looked up in the table
 * loaded by that same ListDisks call, so the load has to come before the views are built. The
 * method that asks Devices for handles owns them and gives them back with Unref, once the views
 * hold their own copies of the texts.
 */
#include "Storage/UdevStorage.h"

#include <libudev.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "DeviceLog/Log.h"

namespace periph {

namespace {

// libudev answers null for a property or attribute the device lacks; here that becomes an empty
// string, which the callers compare or test with empty().
std::string Text(const char* value) { return value != nullptr ? value : ""; }
std::string Property(udev_device* device, const char* name) {
  return Text(udev_device_get_property_value(device, name));
}

bool IsOptical(udev_device* disk) { return Property(disk, "ID_CDROM") == "1" || Property(disk, "ID_TYPE") == "cd"; }

// The devices of the enumeration, each made from its path; the caller unrefs them.
std::vector<udev_device*> Devices(udev* context, udev_enumerate* list) {
  std::vector<udev_device*> devices;
  if (udev_enumerate_scan_devices(list) < 0) return devices;
  udev_list_entry* entry = nullptr;
  // The entry names belong to the enumeration, but each device has a reference of its own and
  // outlives it. A device that vanished since the scan yields null and is skipped.
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(list)) {
    if (udev_device* device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry))) {
      devices.push_back(device);
    }
  }
  return devices;
}

void Unref(std::vector<udev_device*>& devices) {
  for (udev_device* device : devices) udev_device_unref(device);
  devices.clear();
}

int PartitionNumber(udev_device* partition) {
  return std::atoi(Text(udev_device_get_sysattr_value(partition, "partition")).c_str());
}

}  // namespace

std::string DecodeUdevText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Four characters make an escape, so the last digit at i + 3 must still lie inside the text:
    // "My\x20Disk" becomes "My Disk", while a cut-off "\x2" at the end is copied as it stands.
    const bool escape = text.compare(i, 2, "\\x") == 0 && i + 3 < text.size() &&
                        std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                        std::isxdigit(static_cast<unsigned char>(text[i + 3]));
    if (escape) {
      const char c = static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
      if (c != '\0') out += c;
      // With the loop's own ++i this steps over all four characters of the escape.
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The low 8 bits of minor stay in place, major starts at bit 8 and the rest of minor at bit 20.
// Major 8, minor 17 gives 17 + 2048 = 2065; minor 256 with the same major gives 0x100000 + 0x800.
std::int32_t EncodeDeviceNumber(unsigned major, unsigned minor) {
  return static_cast<std::int32_t>((minor & 0xffu) | (major << 8) | ((minor & ~0xffu) << 12));
}

UdevStorage::UdevStorage(std::string mountInfoPath)
    : mounts_(mountInfoPath), changed_(std::make_shared<plat::Event>(plat::Event::Mode::Auto)),
      watch_(changed_, mountInfoPath) {}

UdevStorage::~UdevStorage() {
  // The watch thread uses a udev context of its own, so this one can go although watch_ is
  // destroyed only after this body.
  if (context_ != nullptr) udev_unref(context_);
}

bool UdevStorage::ListDisks(std::vector<UsbDiskView>* disks) {
  // The mount table first: a volume mounted by the time it is read is already listed by the
  // device list read after it, so a disk's volumes never show up one by one.
  if (!mounts_.Load()) {
    // errno is saved first, as the logging itself may change it.
    const int error = errno;
    PERIPH_LOG_ERR(CLog::kError, error, L"UdevStorage::ListDisks", L"获取系统分区信息失败");
    return false;
  }
  if (context_ == nullptr) context_ = udev_new();
  udev_enumerate* list = context_ != nullptr ? udev_enumerate_new(context_) : nullptr;
  if (list == nullptr) {
    const int error = errno;
    PERIPH_LOG_ERR(CLog::kError, error, L"UdevStorage::ListDisks", L"构造GUID失败");
    return false;
  }
  udev_enumerate_add_match_subsystem(list, "block");
  udev_enumerate_add_match_property(list, "ID_BUS", "usb");
  std::vector<udev_device*> devices = Devices(context_, list);
  udev_enumerate_unref(list);
  // Cleared only after both failure returns, so that a false result leaves the caller's list as it
  // was.
  disks->clear();
  for (udev_device* device : devices) {
    if (Text(udev_device_get_devtype(device)) == "disk" && !IsOptical(device)) disks->push_back(DiskView(device));
  }
  Unref(devices);
  return true;
}

UsbDiskView UdevStorage::DiskView(udev_device* disk) const {
  UsbDiskView view;
  view.devicePath = Text(udev_device_get_syspath(disk));
  view.name = Text(udev_device_get_sysname(disk));
  view.node = Text(udev_device_get_devnode(disk));
  view.serial = Property(disk, "ID_SERIAL_SHORT");
  if (view.serial.empty()) view.serial = Property(disk, "ID_SERIAL");
  view.vendorId = Property(disk, "ID_VENDOR_ID");
  view.productId = Property(disk, "ID_MODEL_ID");
  view.vendor = Property(disk, "ID_VENDOR");
  view.model = Property(disk, "ID_MODEL");
  view.removable = Text(udev_device_get_sysattr_value(disk, "removable")) == "1";
  const dev_t devnum = udev_device_get_devnum(disk);
  // A device number of 0 means libudev has none; number then keeps its default of -1.
  if (devnum != 0) view.number = EncodeDeviceNumber(major(devnum), minor(devnum));
  view.volumes = Volumes(disk);
  return view;
}

std::vector<UsbVolumeView> UdevStorage::Volumes(udev_device* disk) const {
  std::vector<UsbVolumeView> volumes;
  udev_enumerate* list = udev_enumerate_new(context_);
  if (list == nullptr) return volumes;
  udev_enumerate_add_match_subsystem(list, "block");
  udev_enumerate_add_match_parent(list, disk);
  std::vector<udev_device*> partitions = Devices(context_, list);
  udev_enumerate_unref(list);
  // The parent match returns the disk itself too, so whatever is not a partition is dropped. The
  // predicate runs once per element, which lets it release the handle it rejects.
  std::erase_if(partitions, [](udev_device* d) {
    const bool partition = Text(udev_device_get_devtype(d)) == "partition";
    if (!partition) udev_device_unref(d);
    return !partition;
  });
  // Sorted by number, not by name, so that sdb2 comes before sdb10.
  std::stable_sort(partitions.begin(), partitions.end(),
                   [](udev_device* a, udev_device* b) { return PartitionNumber(a) < PartitionNumber(b); });
  for (udev_device* partition : partitions) volumes.push_back(VolumeView(partition));
  // A stick formatted without a partition table is its own single volume; a blank disk gets none.
  if (partitions.empty() && !Property(disk, "ID_FS_TYPE").empty()) volumes.push_back(VolumeView(disk));
  Unref(partitions);
  return volumes;
}

UsbVolumeView UdevStorage::VolumeView(udev_device* volume) const {
  UsbVolumeView view;
  view.name = Text(udev_device_get_sysname(volume));
  view.node = Text(udev_device_get_devnode(volume));
  // The encoded label is preferred because it keeps, as escapes, characters that udev replaces in
  // ID_FS_LABEL.
  const std::string encoded = Property(volume, "ID_FS_LABEL_ENC");
  view.label = encoded.empty() ? Property(volume, "ID_FS_LABEL") : DecodeUdevText(encoded);
  view.fsUuid = Property(volume, "ID_FS_UUID");
  view.mountPoint = mounts_.MountPointOf(udev_device_get_devnum(volume), view.node);
  return view;
}

}  // namespace periph
