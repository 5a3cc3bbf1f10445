#pragma once

#include <cstddef>
#include <initializer_list>
#include <set>
#include <vector>

// A set of item indexes held as ascending, disjoint ranges that never touch: a whole list
// selected is one range however many items it holds. Lookups are binary searches over the
// ranges. A value type; no locks.
class IndexRanges {
 public:
  IndexRanges() = default;
  IndexRanges(std::initializer_list<int> indexes);

  bool Empty() const { return ranges_.empty(); }
  // The number of indexes held.
  std::size_t Size() const { return size_; }
  bool Contains(int index) const;
  // The smallest index held not below from; -1 for none.
  int FirstFrom(int from) const;
  // The largest index held; -1 when empty.
  int Last() const;
  // The indexes one by one, ascending.
  std::set<int> ToSet() const;

  void Clear();
  void Insert(int index) { InsertRange(index, index); }
  // from through to; nothing when to < from.
  void InsertRange(int from, int to);
  // False when the index was not held.
  bool Erase(int index);
  // Drops every index not below from.
  void EraseFrom(int from);

  bool operator==(const IndexRanges& other) const = default;

 private:
  struct Range {
    int first;
    int last;
    bool operator==(const Range& other) const = default;
  };
  using Ranges = std::vector<Range>;

  // The first range that ends at or after index.
  Ranges::const_iterator Reaching(int index) const;

  Ranges ranges_;
  std::size_t size_ = 0;
};
