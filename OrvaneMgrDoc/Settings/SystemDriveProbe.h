#pragma once

#include <cstdint>
#include <string>

#include "Settings/LargestDrive.h"

// The running system: /proc/self/mounts, statvfs, access, and $HOME as the fallback.
class SystemDriveProbe : public IDriveProbe {
 public:
  std::string MountTable() override;
  bool FreeBytes(const std::string& dir, std::uint64_t& bytes) override;
  bool Writable(const std::string& dir) override;
  std::string FallbackRoot() override;
};
