/*
 * Keeps a set of indexes as a sorted vector of ranges, with size_ as a running total of the
 * indexes in them. Lookups and erasures find their place through Reaching, a binary search on
 * range ends; insertion uses its own search, which also catches a range that merely touches the
 * new one. Changes to the ranges adjust size_ in the same call, so the count needs no walk over
 * them.
 */
#include "mfcctrl/Painter/IndexRanges.h"

#include <algorithm>

namespace {

std::size_t CountOf(long long first, long long last) { return static_cast<std::size_t>(last - first + 1); }

}  // namespace

IndexRanges::IndexRanges(std::initializer_list<int> indexes) {
  for (int index : indexes) Insert(index);
}

IndexRanges::Ranges::const_iterator IndexRanges::Reaching(int index) const {
  return std::lower_bound(ranges_.begin(), ranges_.end(), index,
                          [](const Range& range, int value) { return range.last < value; });
}

bool IndexRanges::Contains(int index) const {
  const auto at = Reaching(index);
  return at != ranges_.end() && at->first <= index;
}

int IndexRanges::FirstFrom(int from) const {
  const auto at = Reaching(from);
  return at == ranges_.end() ? -1 : std::max(at->first, from);
}

int IndexRanges::Last() const { return ranges_.empty() ? -1 : ranges_.back().last; }

std::set<int> IndexRanges::ToSet() const {
  std::set<int> out;
  for (const Range& range : ranges_) {
    // The counter is wider than int so that a range ending at INT_MAX still ends the loop.
    for (long long i = range.first; i <= range.last; ++i) out.insert(out.end(), static_cast<int>(i));
  }
  return out;
}

void IndexRanges::Clear() {
  ranges_.clear();
  size_ = 0;
}

void IndexRanges::InsertRange(int from, int to) {
  if (to < from) return;
  // Every range that overlaps or touches [from, to] merges into one.
  auto begin = std::lower_bound(ranges_.begin(), ranges_.end(), from, [](const Range& range, int value) {
    return static_cast<long long>(range.last) + 1 < value;
  });
  auto end = begin;
  Range merged{from, to};
  for (; end != ranges_.end() && end->first <= static_cast<long long>(to) + 1; ++end) {
    merged.first = std::min(merged.first, end->first);
    merged.last = std::max(merged.last, end->last);
    size_ -= CountOf(end->first, end->last);
  }
  // Inserting 4..6 into {1..3, 7..9} absorbs both neighbours: size_ drops by 3 and 3, then grows
  // by 9 for 1..9.
  size_ += CountOf(merged.first, merged.last);
  if (begin == end) {
    ranges_.insert(begin, merged);
    return;
  }
  *begin = merged;
  ranges_.erase(begin + 1, end);
}

bool IndexRanges::Erase(int index) {
  const auto found = Reaching(index);
  if (found == ranges_.end() || found->first > index) return false;
  // Reaching yields a const_iterator; the distance from the start turns it into one that can
  // modify.
  const auto at = ranges_.begin() + (found - ranges_.begin());
  --size_;
  if (at->first == at->last) {
    ranges_.erase(at);
  } else if (index == at->first) {
    ++at->first;
  } else if (index == at->last) {
    --at->last;
  } else {
    // An index inside a range splits it: erasing 5 from 3..8 leaves 3..4 and 6..8.
    const Range after{index + 1, at->last};
    at->last = index - 1;
    ranges_.insert(at + 1, after);
  }
  return true;
}

void IndexRanges::EraseFrom(int from) {
  auto at = ranges_.begin() + (Reaching(from) - ranges_.begin());
  if (at != ranges_.end() && at->first < from) {
    size_ -= CountOf(from, at->last);
    at->last = from - 1;
    ++at;
  }
  for (auto rest = at; rest != ranges_.end(); ++rest) size_ -= CountOf(rest->first, rest->last);
  ranges_.erase(at, ranges_.end());
}
