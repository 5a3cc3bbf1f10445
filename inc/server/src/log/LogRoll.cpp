/*
 * Turns the live log into a gzip archive: it compresses into a side file first, then finds or
 * frees a slot, moves the side file there and removes the live file last.
 */
#include "server/src/log/LogRoll.h"

#include <optional>

#include "plat/FileSystem.h"
#include "server/src/log/LogArchive.h"

namespace {

std::optional<int> FreeSlot(const std::string& path, int fileCount) {
  for (int slot = 1; slot < fileCount; ++slot) {
    if (!plat::FileExists(LogSlotPath(path, slot))) return slot;
  }
  return std::nullopt;
}

// Drops slot 1 and moves slots 2 .. fileCount - 1 down by one; the last slot is then free.
int ShiftSlots(const std::string& path, int fileCount) {
  plat::RemoveFile(LogSlotPath(path, 1));
  // Ascending order matters, as each move fills the slot just vacated. With fileCount 4, slot 2
  // goes to 1, 3 goes to 2, and 3 is returned.
  for (int slot = 2; slot < fileCount; ++slot) {
    plat::MoveFileReplace(LogSlotPath(path, slot), LogSlotPath(path, slot - 1));
  }
  return fileCount - 1;
}

}  // namespace

void RollLogFile(const std::string& path, int fileCount) {
  const std::string pending = path + ".gz-part";
  if (!GzipFileInto(path, pending)) {
    plat::RemoveFile(pending);
    return;
  }
  const int slot = FreeSlot(path, fileCount).value_or(-1);
  const std::string target = LogSlotPath(path, slot >= 0 ? slot : ShiftSlots(path, fileCount));
  if (plat::MoveFileReplace(pending, target) != plat::ERROR_SUCCESS) {
    plat::RemoveFile(pending);
    return;
  }
  plat::RemoveFile(path);
}
