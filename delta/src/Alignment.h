#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SegmentList.h"

namespace deltasum {

// One step of the walk through the alignment: a segment (row) against a base block
// (column), matched or skipped.
struct AlignStep {
  std::int32_t row;
  std::int32_t column;
  bool match;
};

// Aligns the segment sequence of a new file with the base block sequence by a longest
// common subsequence, with a tie-break table that prefers the shorter detour. Holds two
// tables of (segments + 1) x (blocks + 1) integers.
class Alignment {
 public:
  static constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 24;

  // Whether tables for that many segments and blocks stay within kMaxCells.
  static bool Affordable(std::uint64_t segments, std::uint64_t blocks);

  Alignment(const std::vector<Segment>& segments, std::size_t blocks);
  // Throws std::bad_alloc.
  std::vector<AlignStep> Walk();

 private:
  bool Match(std::size_t i, std::size_t j) const { return segments_[i].block == static_cast<std::int64_t>(j); }
  std::size_t At(std::size_t i, std::size_t j) const { return i * (blocks_ + 1) + j; }
  void Fill();
  void FillCell(std::size_t i, std::size_t j);
  bool GoDown(std::size_t i, std::size_t j) const;

  const std::vector<Segment>& segments_;
  std::size_t rows_;
  std::size_t blocks_;
  std::vector<std::int32_t> length_;    // L: longest common subsequence from (i, j)
  std::vector<std::int32_t> tieBreak_;  // R
};

}  // namespace deltasum
