/*
 * Drives IndexRanges and a plain std::set through the same edits and requires the same answers
 * from both. ExpectSame compares the whole content and then each query; the table cases and the
 * random edits call it after changing both sides. The last test reaches INT_MAX, too large to
 * mirror in a set, so it checks size, ends and equality directly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

#include "mfcctrl/Painter/IndexRanges.h"

namespace index_ranges_test {

// Checks every query of the ranges against the same indexes in a std::set.
void ExpectSame(const IndexRanges& ranges, const std::set<int>& oracle, int limit) {
  ASSERT_EQ(ranges.ToSet(), oracle);
  EXPECT_EQ(ranges.Size(), oracle.size());
  EXPECT_EQ(ranges.Empty(), oracle.empty());
  EXPECT_EQ(ranges.Last(), oracle.empty() ? -1 : *oracle.rbegin());
  // The scan starts at -1 and the callers' limits lie beyond their highest index, so FirstFrom is
  // also asked past the end, where it must give -1.
  for (int i = -1; i <= limit; ++i) {
    EXPECT_EQ(ranges.Contains(i), oracle.count(i) != 0) << i;
    const auto first = oracle.lower_bound(i);
    EXPECT_EQ(ranges.FirstFrom(i), first == oracle.end() ? -1 : *first) << i;
  }
}

TEST(IndexRangesTest, MergesSplitsAndTruncatesAsASetWould) {
  struct Case {
    const char* name;
    std::set<int> start;
    int from, to;  // InsertRange
    int erase;     // then Erase
  };
  const Case cases[] = {
      {"range joins both neighbours", {1, 2, 8, 9}, 3, 7, 5},
      {"range touching on the left", {0, 1, 2}, 3, 4, 0},
      {"range inside one range", {0, 1, 2, 3, 4}, 1, 3, 2},
      {"range before all", {10, 11}, 0, 1, 11},
      {"range after all", {0}, 5, 6, 5},
      {"empty range", {4}, 3, 2, 4},
      {"erase of an index not held", {1, 3}, 6, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexRanges ranges;
    std::set<int> oracle = c.start;
    for (int index : c.start) ranges.Insert(index);
    // The first case grows to 1..9, splits into 1..4 and 6..9 when 5 goes, and ends as 1 and 2
    // after the cut at 3.
    ranges.InsertRange(c.from, c.to);
    for (int i = c.from; i <= c.to; ++i) oracle.insert(i);
    ExpectSame(ranges, oracle, 12);
    EXPECT_EQ(ranges.Erase(c.erase), oracle.erase(c.erase) != 0);
    ExpectSame(ranges, oracle, 12);
    ranges.EraseFrom(3);
    oracle.erase(oracle.lower_bound(3), oracle.end());
    ExpectSame(ranges, oracle, 12);
  }
}

TEST(IndexRangesTest, RandomEditsMatchASet) {
  std::mt19937 random(7);
  IndexRanges ranges;
  std::set<int> oracle;
  for (int step = 0; step < 2000; ++step) {
    const int a = static_cast<int>(random() % 60);
    const int b = static_cast<int>(random() % 60);
    switch (random() % 5) {
      case 0:
        // With a greater than b the range is empty: the oracle's loop adds nothing, and the ranges
        // must not change either.
        ranges.InsertRange(a, b);
        for (int i = a; i <= b; ++i) oracle.insert(i);
        break;
      case 1:
        ranges.Insert(a);
        oracle.insert(a);
        break;
      case 2:
      case 3:
        ASSERT_EQ(ranges.Erase(a), oracle.erase(a) != 0);
        break;
      default:
        if (step % 7 == 0) {
          ranges.EraseFrom(a);
          oracle.erase(oracle.lower_bound(a), oracle.end());
        }
    }
    ExpectSame(ranges, oracle, 61);
    // An ASSERT inside ExpectSame returns only from that helper, so this check stops the test at
    // the first step that differs.
    if (HasFatalFailure()) return;
  }
}

TEST(IndexRangesTest, WholeListIsOneStepAtTheEdgesOfInt) {
  IndexRanges ranges;
  ranges.InsertRange(0, INT_MAX);
  // The cast comes before the addition because INT_MAX + 1 overflows int.
  EXPECT_EQ(ranges.Size(), static_cast<std::size_t>(INT_MAX) + 1);
  EXPECT_TRUE(ranges.Contains(INT_MAX));
  EXPECT_TRUE(ranges.Erase(INT_MAX));
  EXPECT_EQ(ranges.Last(), INT_MAX - 1);
  ranges.Insert(INT_MAX);
  IndexRanges whole;
  whole.InsertRange(0, INT_MAX);
  EXPECT_TRUE(ranges == whole);
  ranges.EraseFrom(1);
  EXPECT_TRUE(ranges == IndexRanges({0}));
}

}  // namespace index_ranges_test
