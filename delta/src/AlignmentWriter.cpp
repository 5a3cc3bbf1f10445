#include "AlignmentWriter.h"

#include <algorithm>

#include "DecimalText.h"

namespace deltasum {

AlignmentWriter::AlignmentWriter(int layout, const std::vector<Segment>& segments, std::int64_t newSize,
                                 std::int64_t baseSize)
    : layout_(layout), segments_(segments), newSize_(newSize), baseSize_(baseSize) {}

std::string AlignmentWriter::Lines(const std::vector<AlignStep>& steps) {
  const AlignStep* previous = nullptr;
  for (const AlignStep& step : steps) {
    Advance(step, previous);
    if (step.match) Match();
    previous = &step;
  }
  Finish();
  return std::move(text_);
}

void AlignmentWriter::Advance(const AlignStep& step, const AlignStep* previous) {
  if (!previous || step.row > previous->row) {
    n0_ = n_;
    n_ += segments_[static_cast<std::size_t>(step.row)].Length();
  }
  if (!previous || step.column > previous->column) {
    p0_ = p_;
    p_ = std::min(p_ + SegmentList::kBlockLength, baseSize_);
  }
}

// A stretch skipped since the last match comes first, when it holds any byte.
void AlignmentWriter::Match() {
  if (layout_ == 0 && n0_ > f0_) Unmatched(f0_, n0_);
  if (layout_ != 0 && p0_ > p1_) Unmatched(p1_, p0_);
  if (layout_ == 0) Line(1, n0_, n_ - 1, p0_, p_ - 1);
  else Line(1, p0_, p_ - 1, n0_, n_ - 1);
  f0_ = n_;
  p1_ = p_;
}

// When the walk went on past the last match in the direction the layout prints, the rest
// of that file from the last match on; a walk that ends on a match closes with no line.
void AlignmentWriter::Finish() {
  if (layout_ == 0 && f0_ != n_) Unmatched(f0_, newSize_);
  if (layout_ == 1 && p1_ != p_) Unmatched(p1_, baseSize_);
}

void AlignmentWriter::Line(int type, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
  AppendDecimal(text_, type);
  const char separators[] = {',', '-', ',', '-'};
  const std::int64_t values[] = {a, b, c, d};
  for (int k = 0; k < 4; ++k) {
    text_ += separators[k];
    AppendDecimal(text_, values[k]);
  }
  text_ += "\r\n";
}

}  // namespace deltasum
