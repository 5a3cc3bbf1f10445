#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PeriphService/DeviceRecords.h"

namespace periph {

// A device-given text (a label) as one path component: '/', '\' and NUL become '_', and
// "." or ".." become "_" or "__", so it never leaves or names another folder.
std::wstring SafePathComponent(const std::wstring& text);

// The path of a volume's root folder record: the mount point, and on a fixed disk with a
// label, "/" and the label made safe.
std::wstring RootFolderPath(const tagDeviceInfo& device);

// Where a file lies on its volume: the names of the folders from the volume's root down and
// the file's own name, each a plain name (no separator, not "." or ".."). Nothing when the
// file has no folder or device, or its folder path does not lie under its root folder.
struct FileLocation {
  std::string mountPoint;
  std::vector<std::string> folders;
  std::string name;
};
std::optional<FileLocation> LocateFile(const tagDeviceFile& file);

// The real path of a file: the mount point, its folders and its name; empty when it
// cannot be located.
std::wstring GetDeviceFilePath(const tagDeviceFile& file);

}  // namespace periph
