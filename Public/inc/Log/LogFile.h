#pragma once

#include <cstdint>
#include <string>

#include "Log/LogRoll.h"

namespace mgrlog {

// Where the writer thread puts a block and when it rolls the file over.
struct FileTarget {
  std::string path;                          // the live file
  int fileCount = 5;                         // the live file and up to fileCount - 1 archives
  std::uint64_t maxBytes = 10ull * 1048576;  // rolled over once larger
  Archiver archive = nullptr;
};

// Each byte b becomes (b << 4 | b >> 4) within 8 bits: 0x4A becomes 0xA4. Its own inverse.
void SwapNibbles(std::string& bytes);

// Appends the text and a CR LF to the live file (created when missing), every byte
// nibble-swapped, then rolls the file over when it is larger than maxBytes. A file that
// cannot be opened loses the text; nothing is reported.
void AppendBlock(const FileTarget& target, std::string text);

}  // namespace mgrlog
