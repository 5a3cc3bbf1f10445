#pragma once

#include <cstddef>
#include <cstdint>

#include "OutputFile.h"
#include "RollingHash.h"

namespace deltasum {

// Writes the block summary of a file: one 20-byte record per block, the rolling hash
// (little-endian) then the MD5, a short last block padded with 0x03.
class SummaryWriter {
 public:
  // `blockLength` is positive.
  explicit SummaryWriter(std::uint32_t blockLength);
  SummaryWriter(const SummaryWriter&) = delete;
  SummaryWriter& operator=(const SummaryWriter&) = delete;

  // 1 when written completely; 0 when a read or a write failed; -1 when the source can't
  // be opened, the summary can't be created or the buffer can't be allocated.
  int Write(const char* srcPath, const char* summaryPath);

 private:
  std::size_t PadLastBlock(std::uint8_t* chunk, std::uint64_t got) const;
  bool WriteRecords(OutputFile& out, const std::uint8_t* chunk, std::size_t blocks);

  std::uint32_t blockLength_;
  std::uint64_t chunkLength_;
  RollingHash hash_;
};

}  // namespace deltasum
