#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "InputFile.h"

namespace deltasum {

// One distinct block content of the base file (hash and MD5 both equal).
struct BlockEntry {
  std::uint32_t hash;
  std::uint8_t md5[16];
  std::int32_t firstBlock;  // the first block of the summary with this content
  std::int32_t foundAt;     // mode 1: where the new file held it last
  bool found;               // mode 1
};

// The blocks of a summary, looked up by hash and MD5. Lives for one call.
class BlockTable {
 public:
  explicit BlockTable(std::int32_t blockLength) : blockLength_(blockLength) {}
  BlockTable(const BlockTable&) = delete;
  BlockTable& operator=(const BlockTable&) = delete;

  // Reads the whole summary; a remainder of less than a record is ignored. `baseSize`
  // fixes how many bytes the last block holds. False when the summary can't be read or its
  // blocks reach past 2 GiB. Throws std::bad_alloc.
  bool Load(const char* summaryPath, std::int64_t baseSize);

  // Whether some block has this hash; only then is a window's MD5 worth taking.
  bool Has(std::uint32_t hash) const;
  // The entry with both this hash and this MD5, or null.
  BlockEntry* Find(std::uint32_t hash, const std::uint8_t* md5);

  // How many bytes of the base file the entry's first block holds.
  std::int32_t Length(const BlockEntry& entry) const;
  std::int32_t BlockLength() const { return blockLength_; }
  std::size_t BlockCount() const { return blockEntry_.size(); }
  const BlockEntry& EntryOfBlock(std::size_t block) const { return entries_[blockEntry_[block]]; }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  struct Slot {
    std::uint32_t hash;
    std::uint32_t entry;
  };

  void SizeFor(std::size_t blocks);
  bool ReadRecords(InputFile& file, std::int64_t count);
  std::uint32_t Insert(std::uint32_t hash, const std::uint8_t* md5, std::int32_t block);
  std::size_t Home(std::uint32_t hash) const { return (hash * 0x9E3779B1u) >> shift_; }
  std::uint32_t FilterBit(std::uint32_t hash) const { return (hash * 0x85EBCA6Bu) >> filterShift_; }
  bool MayHold(std::uint32_t hash) const { return (filter_[FilterBit(hash) / 64] >> (FilterBit(hash) % 64)) & 1; }

  std::int32_t blockLength_;
  std::int32_t lastLength_ = 0;
  unsigned shift_ = 32;
  std::vector<BlockEntry> entries_;
  std::vector<std::uint32_t> blockEntry_;  // entry of every block, in summary order
  std::vector<Slot> slots_;                // open addressing, linear probing
  std::vector<std::uint64_t> filter_;      // one bit per hash class, a quick "absent"
  unsigned filterShift_ = 32;
};

}  // namespace deltasum
