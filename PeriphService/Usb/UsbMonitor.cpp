/*
 * Compares a fresh listing of USB disks with the known disks and volumes, and posts the
 * differences as arrival and removal events. A refresh works in two rounds: the first sorts
 * volumes into a disk's new and removed lists, the second merges those into the current volumes,
 * posts the events and drops disks left empty. The helpers take no lock themselves, so their
 * caller must hold the core's.
 */
#include "Usb/UsbMonitor.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Usb/VolumeIdentity.h"
#include "plat/Text.h"

namespace periph {

namespace {

const UsbDiskView* ViewOf(const std::vector<UsbDiskView>& views, const tagDiskInfo& disk) {
  for (const UsbDiskView& view : views) {
    if (plat::FromUtf8(view.devicePath) == disk.strDevicePath) return &view;
  }
  return nullptr;
}

// New disks join the known ones.
void AddNewDisks(UsbCore& core, const std::vector<UsbDiskView>& views) {
  for (const UsbDiskView& view : views) {
    const std::wstring path = plat::FromUtf8(view.devicePath);
    const bool known = std::any_of(core.vecDisks.begin(), core.vecDisks.end(),
                                   [&](const tagDiskInfo* disk) { return disk->strDevicePath == path; });
    if (known) continue;
    auto* disk = new tagDiskInfo;
    disk->strDevicePath = path;
    disk->nDiskNumber = view.number;
    core.vecDisks.push_back(disk);
  }
}

// Serial, vendor and product ids of a present disk; a disk no longer listed keeps its own.
bool IdentifyDisk(tagDiskInfo& disk, const UsbDiskView* view) {
  // An unplugged disk that was identified before stays for this round: FindVolumes then finds
  // nothing present and moves its records to the removed list, and Announce posts them and drops
  // the disk.
  if (view == nullptr) return !disk.strSerial.empty();
  // Volume ids start with the serial, so a listed disk without one is dropped; AddNewDisks tries
  // it afresh on the next pass.
  if (view->serial.empty()) return false;
  disk.strSerial = plat::FromUtf8(view->serial);
  disk.strVid = plat::FromUtf8(view->vendorId);
  disk.strPid = plat::FromUtf8(view->productId);
  return true;
}

bool SameVolume(const tagDeviceInfo& volume, const std::wstring& id, const std::wstring& root) {
  return volume.strDeviceId == id && volume.strRootPath == root;
}

// The disk's mounted volumes: new ones to its new list, gone ones to its removed list.
void FindVolumes(UsbCore& core, tagDiskInfo& disk, const UsbDiskView* view) {
  std::vector<std::pair<tagDeviceInfo*, std::wstring>> found;
  std::set<std::pair<std::wstring, std::wstring>> present;
  int unnamed = 0;
  for (const UsbVolumeView& volume : view != nullptr ? view->volumes : std::vector<UsbVolumeView>{}) {
    if (volume.mountPoint.empty()) continue;
    const bool info = !volume.fsUuid.empty();
    // With serial S1, two volumes lacking a file-system id become "S1&0" and "S1&1", numbered in
    // listing order among the mounted ones.
    const std::wstring id =
        disk.strSerial + L"&" + (info ? VolumeSerialText(volume.fsUuid) : std::to_wstring(unnamed++));
    const std::wstring root = plat::FromUtf8(volume.mountPoint);
    // Known volumes are entered too, as the erase below takes whatever is missing here as gone. A
    // volume remounted elsewhere forms a new pair, so one pass yields both an arrival and a
    // removal.
    present.insert({id, root});
    const bool known = std::any_of(disk.vecVolumes.begin(), disk.vecVolumes.end(),
                                   [&](const tagDeviceInfo* v) { return SameVolume(*v, id, root); });
    if (known) continue;
    tagDeviceInfo* record = core.NewVolume(&disk);
    record->strRootPath = root;
    record->nDeviceType = view->removable ? DEVICE_REMOVABLE : DEVICE_FIXED;
    record->strLabel = info ? plat::FromUtf8(volume.label) : L"";
    record->strDeviceId = id;
    record->strVid = disk.strVid;
    record->strPid = disk.strPid;
    disk.vecNewVolumes.push_back(record);
    found.push_back({record, plat::FromUtf8(volume.name)});
  }
  std::erase_if(disk.vecVolumes, [&](tagDeviceInfo* v) {
    const bool gone = present.count({v->strDeviceId, v->strRootPath}) == 0;
    if (gone) disk.vecRemovedVolumes.push_back(v);
    return gone;
  });
  // Runs after the erase, so labels of volumes just gone force no suffix, and before Announce
  // merges the new records, so none is compared with itself.
  DistinguishLabels(found, disk.vecVolumes);
}

// Drops a disk and reports each of its current volumes gone, the last first.
void DropWithRemovals(UsbCore& core, tagDiskInfo* disk) {
  for (auto it = disk->vecVolumes.rbegin(); it != disk->vecVolumes.rend(); ++it) {
    Word((*it)->bRemoved).store(1);
    core.PostDeviceEvent(*it, kVolumeRemoved);
  }
  disk->vecVolumes.clear();
  core.DropDisk(disk);
}

void Announce(UsbCore& core, tagDiskInfo* disk, const UsbDiskView* view) {
  if (disk->strBrand.empty() && view != nullptr) disk->strBrand = TranslateBrand(BrandWord(view->vendor));
  for (auto it = disk->vecNewVolumes.rbegin(); it != disk->vecNewVolumes.rend(); ++it) {
    Word((*it)->bRemoved).store(0);
    (*it)->strBrand = disk->strBrand;
    disk->vecVolumes.push_back(*it);
    core.PostDeviceEvent(*it, kVolumeArrived);
  }
  for (auto it = disk->vecRemovedVolumes.rbegin(); it != disk->vecRemovedVolumes.rend(); ++it) {
    Word((*it)->bRemoved).store(1);
    core.PostDeviceEvent(*it, kVolumeRemoved);
  }
  disk->vecNewVolumes.clear();
  disk->vecRemovedVolumes.clear();
  // A disk with nothing mounted ends here too: while it stays listed, each pass adds it and drops
  // it again.
  if (disk->vecVolumes.empty()) core.DropDisk(disk);
}

}  // namespace

void RefreshDevices(UsbCore& core) {
  std::vector<UsbDiskView> views;
  if (!core.Storage().ListDisks(&views)) return;
  std::lock_guard<std::mutex> hold(core.lock);
  AddNewDisks(core, views);
  // Walks a copy, since dropping a disk changes core.vecDisks; the second loop copies anew and so
  // skips disks dropped here.
  for (tagDiskInfo* disk : std::vector<tagDiskInfo*>(core.vecDisks)) {
    const UsbDiskView* view = ViewOf(views, *disk);
    if (IdentifyDisk(*disk, view)) {
      FindVolumes(core, *disk, view);
    } else {
      DropWithRemovals(core, disk);
    }
  }
  for (tagDiskInfo* disk : std::vector<tagDiskInfo*>(core.vecDisks)) Announce(core, disk, ViewOf(views, *disk));
}

void ReportAllRemoved(UsbCore& core) {
  std::lock_guard<std::mutex> hold(core.lock);
  // Relies on DropDisk taking the disk out of vecDisks; otherwise the loop would not end.
  while (!core.vecDisks.empty()) {
    tagDiskInfo* disk = core.vecDisks.back();
    DropWithRemovals(core, disk);
  }
}

}  // namespace periph
