#pragma once

#include <cstdint>
#include <vector>

#include "BlockTable.h"
#include "RollingHash.h"

namespace deltasum {

// A stretch of the new file: inclusive byte positions and the base block it matched.
struct Segment {
  std::int64_t first;
  std::int64_t last;
  std::int32_t block;  // -1 when it matched none

  std::int64_t Length() const { return last - first + 1; }
};

// Cuts a new file held in memory into segments, in file order: whole blocks that match
// a base block, and runs of at most one block length that match none. The table must use
// the segment block length.
class SegmentList {
 public:
  static constexpr std::int32_t kBlockLength = 4096;

  SegmentList(const std::uint8_t* data, std::int64_t size, BlockTable& table);
  // Throws std::bad_alloc.
  std::vector<Segment> Cut();

 private:
  void FullWindow();
  void Tail();
  void Close(std::int64_t first, std::int64_t last, std::int32_t block);
  std::int32_t Lookup(std::uint32_t hash, const std::uint8_t* window);

  const std::uint8_t* data_;
  std::int64_t size_;
  BlockTable& table_;
  RollingHash hash_;
  std::int64_t p_ = 0;
  std::int64_t unmatched_ = 0;
  bool afresh_ = true;
  std::vector<Segment> segments_;
};

}  // namespace deltasum
