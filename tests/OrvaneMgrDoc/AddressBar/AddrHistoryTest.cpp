/*
 * Checks the back and forward list of visited locations: a row of entries and an index that marks
 * the current one. Commits, inserts and removals change both together, and the index has to stay
 * on a sensible entry, or at 0 when nothing is left. Most tests build a history by commits, step
 * back to the wanted index and then apply one operation. The last test drives the same operations
 * through the bar and checks that its current path follows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AddressBar/AddrHistory.h"
#include "AddressBar/CDocAddrMgr.h"

namespace {

using Entries = std::vector<std::wstring>;

// Each commit moves the index to its entry, so the result stands on the last location. Only a
// repeat of the current entry is swallowed: A, B, A, C stays four entries.
AddrHistory Visited(const Entries& locations) {
  AddrHistory history;
  for (const std::wstring& location : locations) history.Commit(location);
  return history;
}

}  // namespace

// Commits after steps back: the next entry only moves the index, another location drops
// the forward entries, a repeat adds nothing.
TEST(AddrHistoryTest, CommitRules) {
  struct Case {
    const char* what;
    Entries visits;
    int backs;
    std::wstring commit;
    Entries entries;
    int index;
  };
  // From A, B, C with two steps back the index is 0. Committing D cuts B and C and appends, giving
  // A, D. Committing C does the same, because only the entry at index 1, B, would count as a step
  // forward. Committing the current entry also drops what lies ahead.
  const Case cases[] = {
      {"new folder after two backs drops the forward entries", {L"A", L"B", L"C"}, 2, L"D", {L"A", L"D"}, 1},
      {"the next entry after a back only moves the index", {L"A", L"B", L"C"}, 1, L"C", {L"A", L"B", L"C"}, 2},
      {"the entry two ahead is no step forward", {L"A", L"B", L"C"}, 2, L"C", {L"A", L"C"}, 1},
      {"the same location twice is one entry", {L"A", L"B"}, 0, L"B", {L"A", L"B"}, 1},
      {"the current entry again after a back", {L"A", L"B"}, 1, L"A", {L"A"}, 0},
      {"the first commit", {}, 0, L"A", {L"A"}, 0},
  };
  for (const Case& c : cases) {
    AddrHistory history = Visited(c.visits);
    for (int i = 0; i < c.backs; ++i) ASSERT_TRUE(history.Back()) << c.what;
    history.Commit(c.commit);
    EXPECT_EQ(history.Entries(), c.entries) << c.what;
    EXPECT_EQ(history.Index(), c.index) << c.what;
    EXPECT_EQ(history.Current(), c.commit) << c.what;
  }
}

TEST(AddrHistoryTest, StepsStopAtTheEnds) {
  AddrHistory history;
  EXPECT_FALSE(history.Back());
  EXPECT_FALSE(history.Forward());
  EXPECT_EQ(history.Current(), L"");
  history = Visited({L"A", L"B"});
  EXPECT_FALSE(history.Forward());
  EXPECT_TRUE(history.Back());
  EXPECT_FALSE(history.Back());
  EXPECT_EQ(history.Current(), L"A");
  EXPECT_TRUE(history.Forward());
  EXPECT_EQ(history.Current(), L"B");
}

TEST(AddrHistoryTest, InsertKeepsLaterEntries) {
  AddrHistory history = Visited({L"A", L"B", L"C"});
  history.Back();
  history.Back();
  // Goes in right after the current entry, at 0 + 1, and becomes current; unlike a commit it
  // leaves B and C ahead.
  history.Insert(L"\"x\"的搜索结果");
  EXPECT_EQ(history.Entries(), (Entries{L"A", L"\"x\"的搜索结果", L"B", L"C"}));
  EXPECT_EQ(history.Index(), 1);
  AddrHistory empty;
  empty.Insert(L"A");
  EXPECT_EQ(empty.Entries(), Entries{L"A"});
  EXPECT_EQ(empty.Index(), 0);
}

// Each removal at or before the index moves it back one, never below 0.
TEST(AddrHistoryTest, RemovingDeletedFoldersMovesTheIndex) {
  struct Case {
    Entries history;
    int index;
    Entries removed;
    Entries left;
    int newIndex;
  };
  // In A, B, A, C at index 3 both A entries lie before the index, so it drops by two to 1 and
  // still marks C. Removing C from A, B, C at index 1 leaves the index alone, as C lies behind it.
  const Case cases[] = {
      {{L"A", L"B", L"C", L"D"}, 3, {L"B"}, {L"A", L"C", L"D"}, 2},
      {{L"A", L"B", L"A", L"C"}, 3, {L"A"}, {L"B", L"C"}, 1},
      {{L"A", L"B", L"C"}, 1, {L"B"}, {L"A", L"C"}, 0},
      {{L"A", L"B", L"C"}, 0, {L"A", L"B"}, {L"C"}, 0},
      {{L"A", L"B", L"C"}, 1, {L"C"}, {L"A", L"B"}, 1},
      {{L"A", L"B"}, 1, {L"A", L"B"}, {}, 0},
  };
  for (const Case& c : cases) {
    AddrHistory history = Visited(c.history);
    while (history.Index() > c.index) history.Back();
    EXPECT_TRUE(history.RemoveAll(c.removed));
    EXPECT_EQ(history.Entries(), c.left);
    EXPECT_EQ(history.Index(), c.newIndex);
  }
  AddrHistory history = Visited({L"A"});
  // The result tells whether something was removed, so an empty list or an empty history gives
  // false.
  EXPECT_FALSE(history.RemoveAll({}));
  EXPECT_FALSE(AddrHistory().RemoveAll({L"A"}));
}

// One entry by position: refused unless it is the named location; the index follows the
// entries before it and steps back from the removed current entry once.
TEST(AddrHistoryTest, RemoveAtOnePosition) {
  struct Case {
    int index;
    int position;
    std::wstring location;
    bool stepBack;
    bool removed;
    int newIndex;
    std::wstring current;
  };
  // Removing the current B at index 1 steps back to A with stepBack, and otherwise stays at 1,
  // where C has moved up. At the ends the flag cannot decide: index 0 stays 0, and removing the
  // last entry falls back to the new last one. Position 3 or -1, or a name that does not match the
  // position, changes nothing.
  const Case cases[] = {
      {2, 1, L"B", false, true, 1, L"C"},  {2, 1, L"B", true, true, 1, L"C"},
      {1, 1, L"B", true, true, 0, L"A"},   {1, 1, L"B", false, true, 1, L"C"},
      {0, 0, L"A", true, true, 0, L"B"},   {1, 2, L"C", true, true, 1, L"B"},
      {2, 2, L"C", false, true, 1, L"B"},  {1, 3, L"C", true, false, 1, L"B"},
      {1, 2, L"B", true, false, 1, L"B"},  {1, -1, L"A", true, false, 1, L"B"},
  };
  for (const Case& c : cases) {
    AddrHistory history = Visited({L"A", L"B", L"C"});
    while (history.Index() > c.index) history.Back();
    EXPECT_EQ(history.RemoveAt(c.position, c.location, c.stepBack), c.removed) << c.index << " " << c.position;
    EXPECT_EQ(history.Index(), c.newIndex) << c.index << " " << c.position;
    EXPECT_EQ(history.Current(), c.current) << c.index << " " << c.position;
  }
}

// The bar's own operations over the history: the current location follows the steps.
TEST(AddrHistoryTest, BarFollowsTheHistory) {
  CDocAddrMgr bar;
  // Init already puts the root into the history, which is why two steps back from the second
  // folder end there.
  bar.Init(nullptr, L"00019700101000000001");
  for (const wchar_t* folder : {L"00019700101000000011", L"00019700101000000012"}) {
    bar.SetCurrentPath(folder);
    bar.CommitHistory();
  }
  bar.GoBack();
  EXPECT_EQ(bar.GetCurrentPath(), L"00019700101000000011");
  bar.GoBack();
  bar.GoBack();  // at the start: nothing
  EXPECT_EQ(bar.GetCurrentPath(), L"00019700101000000001");
  EXPECT_EQ(bar.GetHistoryCurrent(), L"00019700101000000001");
  bar.GoForward();
  bar.InsertHistory(L"*图片*");
  EXPECT_EQ(bar.GetCurrentPath(), L"*图片*");
  EXPECT_EQ(bar.GetHistory(),
            (Entries{L"00019700101000000001", L"00019700101000000011", L"*图片*", L"00019700101000000012"}));

  // The new id comes first. The expected 4 equals the length of the history here, although only
  // one entry holds the old id.
  EXPECT_EQ(bar.ReplaceFolderId(L"00019700101000000099", L"00019700101000000011"), 4);
  EXPECT_EQ(bar.GetHistory()[1], L"00019700101000000099");
  // The removed entry lies before index 2, so the index drops to 1 and the category page stays
  // current.
  EXPECT_TRUE(bar.RemoveHistoryIds({L"00019700101000000099"}));
  EXPECT_EQ(bar.GetHistoryIndex(), 1);
  EXPECT_EQ(bar.GetHistoryCurrent(), L"*图片*");
}
