#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Alignment.h"
#include "SegmentList.h"

namespace deltasum {

// Turns the walk of an alignment into the text lines of the version-1 delta. Layout 0
// gives the new-file range first, any other layout the base range; a stretch without
// counterpart is given in the new file (layout 0) or in the base (other layouts).
class AlignmentWriter {
 public:
  AlignmentWriter(int layout, const std::vector<Segment>& segments, std::int64_t newSize, std::int64_t baseSize);

  // Throws std::bad_alloc.
  std::string Lines(const std::vector<AlignStep>& steps);

 private:
  void Advance(const AlignStep& step, const AlignStep* previous);
  void Match();
  void Finish();
  void Line(int type, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d);
  void Unmatched(std::int64_t first, std::int64_t end) { Line(0, first, end - 1, first, end - 1); }

  int layout_;
  const std::vector<Segment>& segments_;
  std::int64_t newSize_;
  std::int64_t baseSize_;
  std::int64_t n_ = 0, n0_ = 0;  // new-file position after the current segment, and before it
  std::int64_t p_ = 0, p0_ = 0;  // base position after the current block, and before it
  std::int64_t f0_ = 0, p1_ = 0; // positions reached at the last match
  std::string text_;
};

}  // namespace deltasum
