/*
 * Reads a mountinfo file into entries and looks up where a device is mounted. Load has to run
 * before a lookup, which searches only what the last Load kept.
 */
#include "Storage/MountTable.h"

#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace periph {

namespace {

// mountinfo writes blank, tab, line feed and backslash in paths as "\ooo".
std::string DecodeOctal(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs three characters after the backslash. "\040" gives 0, 4, then 32, a blank; a character
    // that is no octal digit turns value to -1 for good, and the backslash is then copied as it
    // stands.
    const bool escape = text[i] == '\\' && text.size() - i > 3;
    int value = 0;
    for (std::size_t k = 1; escape && k <= 3; ++k) {
      const char c = text[i + k];
      value = c >= '0' && c <= '7' && value >= 0 ? value * 8 + (c - '0') : -1;
    }
    if (escape && value > 0 && value < 256) {
      out += static_cast<char>(value);
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

MountTable::MountTable(std::string path) : path_(std::move(path)) {}

std::string MountTable::DefaultPath() {
  const char* seam = std::getenv("ORVANEMGR_MOUNTINFO");
  // A variable that is set but empty counts as unset.
  return seam != nullptr && *seam != '\0' ? seam : "/proc/self/mountinfo";
}

bool MountTable::Load() {
  entries_.clear();
  std::ifstream in(path_);
  if (!in) {
    // The stream need not set errno, so a failure always leaves some reason behind for the caller.
    if (errno == 0) errno = ENOENT;
    return false;
  }
  std::string line;
  MountEntry entry;
  while (std::getline(in, line)) {
    if (ParseMountLine(line, &entry)) entries_.push_back(entry);
  }
  return true;
}

std::string MountTable::MountPointOf(dev_t devnum, const std::string& node) const {
  // Two passes, so a match by number wins over a match by source even when the latter comes
  // earlier. Requiring root "/" passes over mounts of a mere sub-folder.
  for (const MountEntry& e : entries_) {
    if (e.root == "/" && e.major == major(devnum) && e.minor == minor(devnum)) return e.mountPoint;
  }
  for (const MountEntry& e : entries_) {
    if (e.root == "/" && !node.empty() && e.source == node) return e.mountPoint;
  }
  return {};
}

// "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
bool ParseMountLine(const std::string& line, MountEntry* entry) {
  std::istringstream fields(line);
  std::string id, parent, devnum, root, mountPoint, field;
  if (!(fields >> id >> parent >> devnum >> root >> mountPoint)) return false;
  // The number of optional fields, such as "master:1", varies, so they are skipped up to the lone
  // "-". If there is none, the input runs out and the check below refuses the line.
  while (fields >> field && field != "-") {
  }
  std::string fsType, source;
  if (field != "-" || !(fields >> fsType >> source)) return false;
  const std::size_t colon = devnum.find(':');
  if (colon == std::string::npos) return false;
  char* end = nullptr;
  const unsigned long major = std::strtoul(devnum.c_str(), &end, 10);
  // The number must end exactly at the colon, which refuses "98x:0".
  if (end != devnum.c_str() + colon) return false;
  const unsigned long minor = std::strtoul(devnum.c_str() + colon + 1, &end, 10);
  // For "98:" strtoul reads nothing and still stops at the terminator, so the missing minor number
  // needs its own test.
  if (*end != '\0' || colon + 1 == devnum.size()) return false;
  // The entry is written only after the checks have passed, so a refused line leaves it unchanged.
  entry->major = static_cast<unsigned>(major);
  entry->minor = static_cast<unsigned>(minor);
  entry->root = DecodeOctal(root);
  entry->mountPoint = DecodeOctal(mountPoint);
  entry->source = DecodeOctal(source);
  return true;
}

}  // namespace periph
