/*
 * Checks the back and forward history of visited folders and the text helpers that turn categories
 * and searches into locations. A history is a list of entries plus the index of the current one,
 * and most operations here are judged by both, since a removal or insertion before the index must
 * move it too. The table tests build a starting state with Make, apply one operation and compare
 * the result. Removals are also reported step by step, so a list kept in parallel can repeat them
 * in the same order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileManager/NavHistory.h"
#include "FileManager/NavLocation.h"

namespace {

using Entries = std::vector<std::wstring>;

// A history holding entries (duplicates too) with the index at index.
NavHistory Make(const Entries& entries, int index) {
  // Entries go in through InsertAfterCurrent because Push would merge equal neighbours. Each
  // insertion moves the index onto the new entry, so it ends at size - 1 and Back walks it down:
  // three entries with index 1 take one step back. An empty list needs index 0.
  NavHistory history;
  for (const std::wstring& entry : entries) history.InsertAfterCurrent(entry);
  // The size is cast before subtracting, so an empty list gives -1 and skips the loop instead of
  // wrapping round.
  for (int i = static_cast<int>(entries.size()) - 1; i > index; --i) history.Back();
  return history;
}

struct PushCase {
  const char* name;
  Entries before;
  int index;
  std::wstring pushed;
  Entries after;
  int indexAfter;
};

// Push looks at the neighbours first. An entry equal to the next one is only stepped onto, keeping
// what follows; otherwise the forward entries go. With A, B, C at index 0, pushing B gives index 1
// and the same list, while pushing D leaves A, D.
TEST(NavHistoryTest, PushRules) {
  const PushCase cases[] = {
      {"first entry", {}, 0, L"A", {L"A"}, 0},
      {"same folder twice", {L"A"}, 0, L"A", {L"A"}, 0},
      {"new folder at the end", {L"A", L"B"}, 1, L"C", {L"A", L"B", L"C"}, 2},
      {"onto the equal next entry keeps the forward entries", {L"A", L"B", L"C"}, 0, L"B", {L"A", L"B", L"C"}, 1},
      {"onto the equal last entry", {L"A", L"B", L"C"}, 1, L"C", {L"A", L"B", L"C"}, 2},
      {"another folder drops the forward entries", {L"A", L"B", L"C"}, 0, L"D", {L"A", L"D"}, 1},
      {"an older folder is appended again", {L"A", L"B", L"C"}, 1, L"A", {L"A", L"B", L"A"}, 2},
      {"the current folder again drops the forward entries", {L"A", L"B"}, 0, L"A", {L"A"}, 0},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavHistory history = Make(c.before, c.index);
    // Confirms the starting state, so a fault in Make is not mistaken for one in Push.
    ASSERT_EQ(history.Index(), c.index);
    history.Push(c.pushed);
    EXPECT_EQ(history.Entries(), c.after);
    EXPECT_EQ(history.Index(), c.indexAfter);
    EXPECT_EQ(history.Current(), c.pushed);
  }
}

struct RemoveCase {
  const char* name;
  Entries before;
  int index;
  std::wstring removed;
  Entries after;
  int indexAfter;
  // Positions count in the list as already shortened by the earlier removals, not in the original
  // list.
  std::vector<NavHistory::Removal> removals;
};

// Each removal at or before the index moves it back one, never below 0; the positions are
// those the address bar's list has at each step.
TEST(NavHistoryTest, RemoveEveryMovesTheIndex) {
  // In the first row A leaves position 0 and the index drops from 3 to 2; the second A has slid
  // from 2 to 1, and its removal drops the index to 1. When every entry goes, the index rests at 0
  // on an empty list.
  const RemoveCase cases[] = {
      {"before and after the index", {L"A", L"B", L"A", L"C"}, 3, L"A", {L"B", L"C"}, 1, {{0, L"A"}, {1, L"A"}}},
      {"at the index", {L"A", L"B", L"C"}, 1, L"B", {L"A", L"C"}, 0, {{1, L"B"}}},
      {"the first entry at index 0", {L"A", L"B", L"C"}, 0, L"A", {L"B", L"C"}, 0, {{0, L"A"}}},
      {"after the index", {L"A", L"B", L"C"}, 1, L"C", {L"A", L"B"}, 1, {{2, L"C"}}},
      {"twice down to the first", {L"A", L"B", L"A"}, 2, L"A", {L"B"}, 0, {{0, L"A"}, {1, L"A"}}},
      {"every entry", {L"A", L"A"}, 1, L"A", {}, 0, {{0, L"A"}, {0, L"A"}}},
      {"absent", {L"A", L"B"}, 1, L"X", {L"A", L"B"}, 1, {}},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavHistory history = Make(c.before, c.index);
    EXPECT_EQ(history.RemoveEvery(c.removed), c.removals);
    EXPECT_EQ(history.Entries(), c.after);
    EXPECT_EQ(history.Index(), c.indexAfter);
  }
}

TEST(NavHistoryTest, CollapseAdjacentDuplicates) {
  NavHistory history = Make({L"A", L"A", L"B", L"B", L"B", L"A"}, 5);
  const std::vector<NavHistory::Removal> removed = history.Collapse();
  EXPECT_EQ(history.Entries(), (Entries{L"A", L"B", L"A"}));
  EXPECT_EQ(history.Index(), 2);
  // The later entry of an equal pair is removed. Once the B at 2 is gone the next B slides into
  // its place, so position 2 appears twice.
  EXPECT_EQ(removed, (std::vector<NavHistory::Removal>{{1, L"A"}, {2, L"B"}, {2, L"B"}}));

  NavHistory onDuplicate = Make({L"A", L"B", L"B", L"C"}, 2);
  onDuplicate.Collapse();
  EXPECT_EQ(onDuplicate.Current(), L"B") << "the index moves onto the equal entry";
  EXPECT_EQ(onDuplicate.Index(), 1);

  NavHistory afterDuplicate = Make({L"A", L"B", L"B", L"C"}, 3);
  afterDuplicate.Collapse();
  EXPECT_EQ(afterDuplicate.Current(), L"C");
  EXPECT_EQ(afterDuplicate.Index(), 2);
}

TEST(NavHistoryTest, RemoveAllInsertRenameAndSteps) {
  NavHistory history = Make({L"A", L"B", L"C", L"B"}, 3);
  // B leaves positions 1 and 2 in turn, taking the index from 3 to 1, which is C.
  history.RemoveAll({L"B"});
  EXPECT_EQ(history.Entries(), (Entries{L"A", L"C"}));
  EXPECT_EQ(history.Index(), 1);

  history.Back();
  // Unlike Push, this keeps the forward entry: C moves to position 2.
  history.InsertAfterCurrent(L"\"x\"的搜索结果");
  EXPECT_EQ(history.Entries(), (Entries{L"A", L"\"x\"的搜索结果", L"C"}));
  EXPECT_EQ(history.Index(), 1);
  EXPECT_FALSE(history.AtEnd());

  // The new name comes first and the old one second.
  history.Rename(L"N", L"C");
  EXPECT_EQ(history.At(2), L"N");
  // A position past the end gives an empty string.
  EXPECT_EQ(history.At(3), L"");
  // Forward and Back return whether they moved; at either end they return false and leave the
  // index alone.
  EXPECT_TRUE(history.Forward());
  EXPECT_FALSE(history.Forward());
  EXPECT_TRUE(history.AtEnd());
  EXPECT_TRUE(history.Back());
  EXPECT_TRUE(history.Back());
  EXPECT_FALSE(history.Back());
  EXPECT_EQ(history.Current(), L"A");

  const NavHistory started(L"R");
  EXPECT_EQ(started.Entries(), Entries{L"R"});
}

TEST(NavLocationTest, CategoriesAndSearchTitles) {
  // Only the bare category name matches. Other text gives 0, including the form with asterisks
  // that CategoryLocation builds.
  const std::pair<const wchar_t*, int> names[] = {{L"图片", 1}, {L"视频", 2}, {L"音乐", 3}, {L"文档", 4},
                                                  {L"其他", 5}, {L"全部文件", 0}, {L"", 0}, {L"*图片*", 0}};
  for (const auto& [name, index] : names) EXPECT_EQ(navloc::CategoryIndexFromName(name), index);
  EXPECT_EQ(navloc::CategoryLocation(L"音乐"), L"*音乐*");
  EXPECT_EQ(navloc::SearchTitle(L"报告"), L"\"报告\"的搜索结果");
  // Stopping at the last quote, not the second, keeps a quote typed inside the search text. A lone
  // quote encloses nothing and gives an empty text.
  EXPECT_EQ(navloc::SearchText(navloc::SearchTitle(L"a\"b")), L"a\"b") << "up to the last double quote";
  EXPECT_EQ(navloc::SearchText(L"\""), L"");
}

}  // namespace
