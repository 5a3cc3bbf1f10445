#pragma once

#include <cstdint>
#include <vector>

#include "BlockTable.h"
#include "CFileBuffer.h"
#include "RecordMerger.h"
#include "RollingHash.h"

namespace deltasum {

// The state of one delta computation: walks the new file window by window, hashing a
// window afresh after a match and rolling it one byte on after a miss.
class CFileDigest {
 public:
  CFileDigest(unsigned mode, std::int32_t blockLength);
  CFileDigest(const CFileDigest&) = delete;
  CFileDigest& operator=(const CFileDigest&) = delete;

  // Mode 0 adds the records that describe the new file in order; mode 1 marks the table's
  // entries found. A window short of the block length (the end of the file) is padded
  // with 0x03. -1 when a read fails. Call once. Throws std::bad_alloc.
  int Scan(CFileBuffer& file, BlockTable& table, RecordMerger& out);

 private:
  void Step(const std::uint8_t* bytes, std::int64_t count, BlockTable& table, RecordMerger& out);
  void Matched(BlockEntry& entry, std::int64_t length, RecordMerger& out);
  void AddPending(RecordMerger& out);
  const std::uint8_t* Padded(const std::uint8_t* bytes, std::int64_t count);
  std::uint32_t WindowHash(const std::uint8_t* bytes, std::int64_t count);
  BlockEntry* Lookup(BlockTable& table, std::uint32_t hash, const std::uint8_t* bytes, std::int64_t count);
  bool Fits(const BlockTable& table, const BlockEntry& entry, std::int64_t length) const;

  unsigned mode_;
  std::int32_t blockLength_;
  RollingHash hash_;
  std::uint8_t leaving_ = 0;
  std::uint8_t entering_ = 0;
  bool afresh_ = true;
  std::int64_t p_ = 0;        // position of the window in the new file
  std::int64_t pending_ = 0;  // new bytes before it not yet recorded
  std::vector<std::uint8_t> padded_;
};

}  // namespace deltasum
