/*
 * Formats USB device records as single text lines and picks out picture files by their extension.
 * The functions share no state: each builds its result from its arguments. Wide strings pass
 * through Text to become UTF-8, while the disk record's narrow strings are joined as they are.
 */
#include "WatchLines.h"

#include "plat/Text.h"

namespace {

std::string Text(const std::wstring& text) { return plat::ToUtf8(text); }

}  // namespace

// Any event other than DEVICE_ARRIVED reads as removed, and any type other than DEVICE_FIXED as
// removable.
std::string VolumeLine(std::int32_t event, const tagDeviceInfo& device) {
  return std::string(event == DEVICE_ARRIVED ? "arrived" : "removed") + "  " + Text(device.strRootPath) +
         "  id=" + Text(device.strDeviceId) + " label=\"" + Text(device.strLabel) + "\" brand=" + Text(device.strBrand) +
         " vid=" + Text(device.strVid) + " pid=" + Text(device.strPid) +
         (device.nDeviceType == DEVICE_FIXED ? " fixed" : " removable");
}

std::string ScanLine(const tagDeviceInfo& device) {
  return "scanned  " + Text(device.strRootPath) + "  folders=" + std::to_string(device.nFolderCount) +
         " files=" + std::to_string(device.nFileCount) + " pictures=" + std::to_string(device.nMatchCount);
}

std::string DiskLine(const periph::UsbDiskView& disk) {
  std::string line = disk.node + "  serial=" + disk.serial + " vendor=" + disk.vendorId + " product=" + disk.productId +
                     "  " + disk.vendor + " " + disk.model + (disk.removable ? "  removable" : "  fixed") + "  volumes:";
  if (disk.volumes.empty()) line += " none";
  for (std::size_t i = 0; i < disk.volumes.size(); ++i) {
    const periph::UsbVolumeView& volume = disk.volumes[i];
    line += (i == 0 ? " " : ", ") + volume.name +
            (volume.mountPoint.empty() ? std::string(" not mounted") : " at " + volume.mountPoint);
  }
  return line;
}

bool IsPictureName(const std::wstring& name) {
  // The last dot counts, so "trip.old.JPG" gives "jpg" and matches; a name without a dot or ending
  // in one does not.
  const std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  const std::wstring extension = plat::ToLower(name.substr(dot + 1));
  for (const wchar_t* known : {L"jpg", L"jpeg", L"png", L"gif", L"bmp", L"tif", L"tiff", L"heic", L"webp"}) {
    if (extension == known) return true;
  }
  return false;
}
