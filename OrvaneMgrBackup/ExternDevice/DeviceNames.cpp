/*
 * Turns what a device reports about itself into the names its photos are stored under, in the
 * cloud and in the cache. Both path builders share one walk over the folder's path, so the two
 * trees get the same components and differ in prefix and separator.
 */
#include "ExternDevice/DeviceNames.h"

#include <string_view>

std::wstring SafeNameComponent(const std::wstring& text) {
  if (text == L"." || text == L"..") return std::wstring(text.size(), L'_');
  std::wstring safe = text;
  for (wchar_t& c : safe) {
    // One character is replaced by one '_', so the length stays the same: "a:b" becomes "a_b".
    if (c < 0x20 || c == 0x7f || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) c = L'_';
  }
  return safe;
}

std::wstring GetDeviceDirName(const tagDeviceInfo& device) {
  std::wstring name = L"来自-";
  name += device.nDeviceType == DEVICE_REMOVABLE ? L"U盘" : device.nDeviceType == DEVICE_FIXED ? L"移动硬盘" : L"USB设备";
  const std::wstring& tail =
      device.nDeviceType != DEVICE_FIXED && !device.strLabel.empty() ? device.strLabel : device.strBrand;
  if (!tail.empty()) name += L"-" + SafeNameComponent(tail);
  return name;
}

std::wstring RelativeFolderPath(const tagDeviceFolder& folder, wchar_t sep) {
  const std::wstring root = folder.pDevice != nullptr ? folder.pDevice->strRootPath : std::wstring();
  const std::wstring& path = folder.strPath;
  // A folder without a device or root path, or outside that root, also gives an empty result, so
  // callers can't tell it from the root itself.
  if (root.empty() || path.compare(0, root.size(), root) != 0) return {};
  std::wstring relative;
  // With root "/m/a" and path "/m/a/x/y", start is 5 and yields "x", then 7 yields "y", and 9 is
  // past the size of 8. A path equal to the root starts beyond its end and gives nothing.
  for (std::size_t start = root.size() + 1; start <= path.size();) {
    const std::size_t end = std::min(path.find(L'/', start), path.size());
    // A doubled or trailing '/' leaves end equal to start and adds no empty component.
    if (end > start) relative += SafeNameComponent(path.substr(start, end - start)) + sep;
    start = end + 1;
  }
  return relative;
}

std::wstring GetRemoteDirPath(const tagDeviceFolder& folder, const std::wstring& remoteId) {
  return L"\\" + remoteId + L"\\" + RelativeFolderPath(folder, L'\\');
}

std::wstring GetCacheDirPath(const tagDeviceFolder& folder, const std::wstring& deviceCache) {
  return deviceCache + L"/" + RelativeFolderPath(folder, L'/');
}
