/*
 * Picks a folder by walking the mount table once and keeping the best candidate so far.
 * ParseMounts turns the table's text into entries, and the probe supplies the table, free space
 * and access rights, so the choice itself makes no system calls.
 */
#include "Settings/LargestDrive.h"

#include <sstream>

#include "Settings/SystemDriveProbe.h"
#include "plat/Text.h"

namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// "\040" and its kin: the table's escapes of blanks and backslashes.
std::string DecodeField(const std::string& field) {
  std::string decoded;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
        IsOctal(field[i + 3])) {
      decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      decoded += field[i];
    }
  }
  return decoded;
}

// Compares whole options, so "ro,errors=remount-rw" is not taken for read-write.
bool MountedReadWrite(const std::string& options) {
  std::istringstream list(options);
  std::string option;
  while (std::getline(list, option, ',')) {
    if (option == "rw") return true;
  }
  return false;
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

std::vector<MountEntry> ParseMounts(const std::string& table) {
  std::vector<MountEntry> entries;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    MountEntry entry;
    // Lines with fewer than four fields are skipped; further fields are ignored.
    if (!(fields >> entry.source >> entry.dir >> entry.type >> entry.options)) continue;
    // Decoded only after the split, or an escaped blank would cut a path in two: "\040" becomes 0
    // * 64 + 4 * 8 + 0 = 32, a space.
    entry.source = DecodeField(entry.source);
    entry.dir = DecodeField(entry.dir);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::wstring GetLargestFixedDrive(IDriveProbe& probe) {
  std::string best;
  std::uint64_t bestFree = 0;
  for (const MountEntry& entry : ParseMounts(probe.MountTable())) {
    if (entry.source.rfind("/dev/", 0) != 0 || !MountedReadWrite(entry.options)) continue;
    std::uint64_t free = 0;
    // Writable comes last, so it is asked only about a mount that would take the lead.
    if (!probe.FreeBytes(entry.dir, free) || free <= bestFree || !probe.Writable(entry.dir)) continue;
    best = entry.dir;
    bestFree = free;
  }
  if (best.empty()) best = probe.FallbackRoot();
  return plat::FromUtf8(WithSlash(best));
}

std::wstring GetLargestFixedDrive() {
  SystemDriveProbe probe;
  return GetLargestFixedDrive(probe);
}
