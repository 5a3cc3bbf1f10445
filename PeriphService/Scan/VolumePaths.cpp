/*
 * Translates between scan records, whose folder paths may contain a label that is no real folder,
 * and real paths on the volume. LocateFile strips the root folder's path and checks each remaining
 * name; GetDeviceFilePath joins the result again.
 */
#include "Scan/VolumePaths.h"

#include "plat/Text.h"

namespace periph {

namespace {

bool PlainName(const std::wstring& name) {
  // The explicit length 2 keeps the NUL in the search set; a plain literal would end before it.
  return !name.empty() && name != L"." && name != L".." && name.find_first_of(std::wstring(L"/\0", 2)) == std::wstring::npos;
}

}  // namespace

std::wstring SafePathComponent(const std::wstring& text) {
  if (text == L"." || text == L"..") return std::wstring(text.size(), L'_');
  std::wstring safe = text;
  for (wchar_t& c : safe) {
    if (c == L'/' || c == L'\\' || c == L'\0') c = L'_';
  }
  return safe;
}

std::wstring RootFolderPath(const tagDeviceInfo& device) {
  if (device.nDeviceType == DEVICE_FIXED && !device.strLabel.empty()) {
    return device.strRootPath + L"/" + SafePathComponent(device.strLabel);
  }
  return device.strRootPath;
}

std::optional<FileLocation> LocateFile(const tagDeviceFile& file) {
  if (file.pFolder == nullptr || file.pFolder->pDevice == nullptr || !PlainName(file.strName)) return std::nullopt;
  const tagDeviceInfo& device = *file.pFolder->pDevice;
  const std::wstring root = RootFolderPath(device);
  const std::wstring& path = file.pFolder->strPath;
  if (path.compare(0, root.size(), root) != 0) return std::nullopt;
  // A bare prefix match is not enough: with root "/mnt/a", the path "/mnt/ab" passes the
  // comparison above and is refused here.
  if (path.size() > root.size() && path[root.size()] != L'/') return std::nullopt;
  // Uses the mount point, not root, because the label part does not exist on disk.
  FileLocation location{plat::ToUtf8(device.strRootPath), {}, plat::ToUtf8(file.strName)};
  // With root "/mnt/a" and path "/mnt/a/x/y", start is 7 for "x" and 9 for "y". A path equal to
  // root gives no folders.
  for (std::size_t start = root.size() + 1; start <= path.size();) {
    const std::size_t end = std::min(path.find(L'/', start), path.size());
    const std::wstring name = path.substr(start, end - start);
    if (!PlainName(name)) return std::nullopt;
    location.folders.push_back(plat::ToUtf8(name));
    start = end + 1;
  }
  return location;
}

std::wstring GetDeviceFilePath(const tagDeviceFile& file) {
  const std::optional<FileLocation> location = LocateFile(file);
  if (!location) return {};
  std::string path = location->mountPoint;
  for (const std::string& folder : location->folders) path += "/" + folder;
  return plat::FromUtf8(path + "/" + location->name);
}

}  // namespace periph
