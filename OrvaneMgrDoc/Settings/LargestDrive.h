#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The local writable mount with the most free space, where the default download folder goes.
// Paths are UTF-8.

// One line of a mount table (/proc/self/mounts), with its octal escapes decoded.
struct MountEntry {
  std::string source;
  std::string dir;
  std::string type;
  std::string options;
};

std::vector<MountEntry> ParseMounts(const std::string& table);

// What the choice reads of the system; a fake in tests.
class IDriveProbe {
 public:
  virtual ~IDriveProbe() = default;
  virtual std::string MountTable() = 0;
  // Bytes free for the user; false when the folder cannot be examined.
  virtual bool FreeBytes(const std::string& dir, std::uint64_t& bytes) = 0;
  // The user may create entries in the folder.
  virtual bool Writable(const std::string& dir) = 0;
  // The folder taken when no mount qualifies.
  virtual std::string FallbackRoot() = 0;
};

// The folder of the mount, ending in '/', among those backed by a device ("/dev/..."),
// mounted read-write and writable for the user, with the most free space (the first of
// equals; none without free space); else the fallback root with its '/'.
std::wstring GetLargestFixedDrive(IDriveProbe& probe);
// The same over the running system (SystemDriveProbe).
std::wstring GetLargestFixedDrive();
