/*
 * Pairs the segments of a new file with base blocks in order. Walk first fills both tables from
 * the far corner backwards, so each cell describes what remains from (i, j); it then goes forward
 * from (0, 0), taking each match it meets and otherwise letting GoDown choose the index to
 * advance.
 */
#include "Alignment.h"

#include <algorithm>

namespace deltasum {

bool Alignment::Affordable(std::uint64_t segments, std::uint64_t blocks) {
  // Divides instead of multiplying, so a huge count can't overflow: 4095 by 4095 just fits 2^24
  // cells, 4096 by 4095 doesn't.
  return blocks + 1 <= kMaxCells && (segments + 1) <= kMaxCells / (blocks + 1);
}

Alignment::Alignment(const std::vector<Segment>& segments, std::size_t blocks)
    : segments_(segments), rows_(segments.size()), blocks_(blocks) {}

std::vector<AlignStep> Alignment::Walk() {
  Fill();
  std::vector<AlignStep> steps;
  std::size_t i = 0;
  std::size_t j = 0;
  // Ends when either side runs out; segments or blocks left on the other get no step.
  while (i < rows_ && j < blocks_) {
    bool match = Match(i, j);
    steps.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(j), match});
    if (match) {
      ++i;
      ++j;
    } else if (GoDown(i, j)) {
      ++i;
    } else {
      ++j;
    }
  }
  return steps;
}

// The last row and column stay 0; every other cell is filled from the cells below and
// to the right of it.
void Alignment::Fill() {
  length_.assign((rows_ + 1) * (blocks_ + 1), 0);
  tieBreak_.assign((rows_ + 1) * (blocks_ + 1), 0);
  for (std::size_t i = rows_; i-- > 0;) {
    for (std::size_t j = blocks_; j-- > 0;) FillCell(i, j);
  }
}

void Alignment::FillCell(std::size_t i, std::size_t j) {
  std::int32_t down = length_[At(i + 1, j)];
  std::int32_t right = length_[At(i, j + 1)];
  std::int32_t diagonal = length_[At(i + 1, j + 1)] + (Match(i, j) ? 1 : 0);
  length_[At(i, j)] = std::max({down, right, diagonal});
  std::int32_t rDown = tieBreak_[At(i + 1, j)];
  std::int32_t rRight = tieBreak_[At(i, j + 1)];
  if (Match(i, j)) tieBreak_[At(i, j)] = tieBreak_[At(i + 1, j + 1)] + 1;
  else tieBreak_[At(i, j)] = rRight < rDown ? rDown + 1 : rRight;
}

bool Alignment::GoDown(std::size_t i, std::size_t j) const {
  std::int32_t down = length_[At(i + 1, j)];
  std::int32_t right = length_[At(i, j + 1)];
  // On equal lengths the smaller tie-break value wins, and a full tie moves right.
  return down > right || (down == right && tieBreak_[At(i + 1, j)] < tieBreak_[At(i, j + 1)]);
}

}  // namespace deltasum
