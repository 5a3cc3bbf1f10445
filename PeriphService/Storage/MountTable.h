#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace periph {

// One line of a mountinfo file (proc(5)).
struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;        // the folder of the file system mounted here, "/" for all of it
  std::string mountPoint;  // octal escapes ("\040") decoded
  std::string source;      // the mounted device, "/dev/sdb1"
};

// The mount table read from a mountinfo file: the process's own (/proc/self/mountinfo),
// or, when ORVANEMGR_MOUNTINFO names one, that file (tests point it at a table of their
// own whose mount points are temporary folders).
class MountTable {
 public:
  explicit MountTable(std::string path = DefaultPath());

  static std::string DefaultPath();

  // Reads the file again; false (entries emptied, errno kept) when it cannot be read.
  // Lines that do not parse are skipped.
  bool Load();
  const std::vector<MountEntry>& Entries() const { return entries_; }

  // Where the whole file system of the device is mounted: the first entry with root "/"
  // whose device number is devnum or, for file systems that report another number, whose
  // source is node. Empty when it is not mounted.
  std::string MountPointOf(dev_t devnum, const std::string& node) const;

 private:
  std::string path_;
  std::vector<MountEntry> entries_;
};

// Parses one mountinfo line; false when it is not one.
bool ParseMountLine(const std::string& line, MountEntry* entry);

}  // namespace periph
