#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Log/LogBytes.h"

namespace mgrlog {

// Rolls the live file at path over into its archives (RollOver with an archiver, or
// RollOverByRename); runs on the writer thread.
using Roller = std::function<void(const std::string& path, int fileCount)>;

// Where the writer thread puts a block and when it rolls the file over.
struct FileTarget {
  std::string path;                          // the live file
  int fileCount = 5;                         // the live file and up to fileCount - 1 archives
  std::uint64_t maxBytes = 10ull * 1048576;  // rolled over once larger
  Roller roll;                               // none: the file only grows
};

// Appends the text and a CR LF to the live file (created when missing), every byte
// nibble-swapped, then rolls the file over when it is larger than maxBytes. The text is
// changed in place to what was written (its memory stays the caller's). A file that cannot
// be opened loses the text; nothing is reported.
void AppendBlock(const FileTarget& target, std::string& text);

}  // namespace mgrlog
