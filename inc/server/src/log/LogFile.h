#pragma once

#include <cstdint>
#include <string>

// Where and how a log unit writes its blocks.
struct LogTarget {
  std::string path;           // the live file
  int fileCount = 5;          // the live file and fileCount - 1 archives
  std::uint64_t maxBytes = 0; // the live file rolls over once it is larger
};

// Each byte b becomes (b << 4 | b >> 4) within 8 bits: 0x41 becomes 0x14.
void SwapNibbles(std::string& bytes);

// Appends the block and a CR LF to the live file (creating it), both nibble-swapped when
// encode is set, then rolls the file over when it has grown past maxBytes. A file that cannot
// be opened loses the block; nothing is reported. The block is changed on the way (line end,
// swap).
void AppendLogBlock(const LogTarget& target, std::string& block, bool encode);
