/*
 * Drives a painter with mouse presses and releases and checks the selection, the anchor and focus
 * indexes, the repaint results, the commands in the sink and the messages posted to the window. A
 * press and its release are separate steps because the painter splits its work between them: a
 * press may select at once, while narrowing a group or clearing the selection waits for the
 * release. Later tests call the selection functions directly, look items up by key and replace the
 * list under existing indexes. Taking commands or posted messages also empties them, which is how
 * a test drops the results of its setup.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PainterFixture.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "plat/msg/Window.h"
#include "plat/ui/UiMessages.h"

namespace painter_test {
namespace {

using plat::ui::MK_CONTROL;
using plat::ui::MK_SHIFT;

// One mouse action: 'c' click, 'p' press only, 'r' release only; item -1 is the gap.
struct MouseStep {
  char what;
  int item;
  plat::UINT flags = 0;
};

class SelectTest : public PainterFixture {
 protected:
  void SetUp() override {
    PainterFixture::SetUp();
    Show("ffffffff");
  }
  // A click runs both branches, so its press and release share one point and the same flags; 'p'
  // leaves the button down for the next step.
  void Run(const std::vector<MouseStep>& steps) {
    for (const MouseStep& step : steps) {
      const POINT p = step.item < 0 ? kGap : RowsPainter::Centre(step.item);
      if (step.what != 'r') Down(p, step.flags);
      if (step.what != 'p') Up(p, step.flags);
    }
  }
};

// A ctrl click that adds an item leaves the anchor alone, so on a fresh view it stays -1. Removing
// 5, the item last clicked without ctrl, moves anchor and focus to 3, which is still selected;
// removing 4, which was only added with ctrl, leaves them at 1. A shift click replaces the
// selection with the range from the anchor, so 2, shift+6, shift+4 ends as 2 to 4. A plain press
// on a group member moves the anchor at once but keeps the group until the release.
TEST_F(SelectTest, ClickRules) {
  struct Case {
    const char* name;
    std::vector<MouseStep> steps;
    std::set<int> selected;
    int anchor;
    int focus;  // -2: not checked
  } cases[] = {
      {"plain click", {{'c', 2}}, {2}, 2, 2},
      {"ctrl adds", {{'c', 2}, {'c', 5, MK_CONTROL}}, {2, 5}, 2, 2},
      {"ctrl on a fresh view adds", {{'c', 3, MK_CONTROL}}, {3}, -1, -1},
      {"ctrl on the only, last clicked item", {{'c', 2}, {'c', 2, MK_CONTROL}}, {}, 2, 2},
      {"ctrl on the last clicked of several",
       {{'c', 5}, {'c', 1, MK_CONTROL}, {'c', 3, MK_CONTROL}, {'c', 5, MK_CONTROL}},
       {1, 3},
       3,
       3},
      {"ctrl removes another member", {{'c', 1}, {'c', 4, MK_CONTROL}, {'c', 6, MK_CONTROL}, {'c', 4, MK_CONTROL}},
       {1, 6}, 1, 1},
      {"shift without anchor is a plain click", {{'c', 4, MK_SHIFT}}, {4}, 4, 4},
      {"shift forwards", {{'c', 2}, {'c', 6, MK_SHIFT}}, {2, 3, 4, 5, 6}, 2, -2},
      {"shift backwards", {{'c', 6}, {'c', 2, MK_SHIFT}}, {2, 3, 4, 5, 6}, 6, -2},
      {"shift narrows from the same anchor", {{'c', 2}, {'c', 6, MK_SHIFT}, {'c', 4, MK_SHIFT}}, {2, 3, 4}, 2, -2},
      {"shift on the anchor", {{'c', 3}, {'c', 6, MK_SHIFT}, {'c', 3, MK_SHIFT}}, {3}, 3, -2},
      {"press on a member keeps the group", {{'c', 1}, {'c', 3, MK_CONTROL}, {'p', 3}}, {1, 3}, 3, 3},
      {"release on it narrows", {{'c', 1}, {'c', 3, MK_CONTROL}, {'c', 3}}, {3}, 3, 3},
      {"click on the gap clears", {{'c', 2}, {'c', 5, MK_CONTROL}, {'c', -1}}, {}, 2, 2},
      {"press on the gap keeps until release", {{'c', 2}, {'p', -1}}, {2}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Showing the list again keeps the selection and the indexes of items that still exist, so
    // both are cleared by hand; otherwise the cases that expect an anchor of -1 would see the
    // previous case's item.
    Show("ffffffff");
    painter.ClearSelection();
    painter.ResetIndexesFrom(0);
    Run(c.steps);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(painter.GetAnchorIndex(), c.anchor);
    if (c.focus != -2) {
      EXPECT_EQ(painter.GetFocusIndex(), c.focus);
    }
    Up(kGap);  // ends a pending press
  }
}

// The result of a press follows the selection: pressing an item that is already selected needs no
// repaint, and neither does releasing on the gap with nothing to clear. A plain release on an item
// reports VCC_CLICK twice, on top of the one from its press. With ctrl the press reports nothing
// and the release reports once.
TEST_F(SelectTest, PressAndReleaseReportClicksAndRepaints) {
  struct Case {
    const char* name;
    std::vector<MouseStep> before;
    MouseStep step;
    bool repaint;
    std::vector<Command> commands;
  } cases[] = {
      {"press on an item", {}, {'p', 2}, true, {{VCC_CLICK, 0}}},
      {"press on a selected item", {{'c', 2}}, {'p', 2}, false, {{VCC_CLICK, 0}}},
      {"press on the gap", {}, {'p', -1}, false, {{VCC_CLICK, 0}}},
      {"ctrl press", {}, {'p', 2, MK_CONTROL}, true, {}},
      {"release after a press on an item", {{'p', 2}}, {'r', 2}, true, {{VCC_CLICK, 0}, {VCC_CLICK, 0}}},
      {"release on the gap with a selection", {{'c', 2}, {'p', -1}}, {'r', -1}, true, {{VCC_CLICK, 0}}},
      {"release on the gap without one", {{'p', -1}}, {'r', -1}, false, {{VCC_CLICK, 0}}},
      {"ctrl release", {{'p', 2, MK_CONTROL}}, {'r', 2, MK_CONTROL}, true, {{VCC_CLICK, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    painter.ClearSelection();
    Run(c.before);
    // Drops the commands of the preparing steps, so only the step under test is compared.
    sink.Take();
    const POINT p = c.step.item < 0 ? kGap : RowsPainter::Centre(c.step.item);
    const bool repaint = c.step.what == 'p' ? Down(p, c.step.flags) : Up(p, c.step.flags);
    EXPECT_EQ(repaint, c.repaint);
    EXPECT_EQ(sink.Take(), c.commands);
    Up(kGap);
  }
}

// The item must already be the only selected one before the press; selecting it with this same
// click does not count. The release must hit the very point of the press, as one pixel to the side
// is enough to post nothing.
TEST_F(SelectTest, RenameStartsOnlyFromTheNameOfTheOnlySelectedItem) {
  struct Case {
    const char* name;
    std::vector<MouseStep> before;
    POINT press;
    POINT release;
    bool posted;
  } cases[] = {
      {"name of the only selected item", {{'c', 2}}, RowsPainter::NameCentre(2), RowsPainter::NameCentre(2), true},
      {"picture of it", {{'c', 2}}, RowsPainter::Centre(2), RowsPainter::Centre(2), false},
      {"name of an unselected item", {}, RowsPainter::NameCentre(2), RowsPainter::NameCentre(2), false},
      {"name within a group", {{'c', 2}, {'c', 3, MK_CONTROL}}, RowsPainter::NameCentre(2),
       RowsPainter::NameCentre(2), false},
      {"released elsewhere", {{'c', 2}}, RowsPainter::NameCentre(2),
       {RowsPainter::NameCentre(2).x + 1, RowsPainter::NameCentre(2).y}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    painter.ClearSelection();
    Run(c.before);
    TakePosted();
    Down(c.press);
    Up(c.release);
    const std::vector<plat::UINT> expected =
        c.posted ? std::vector<plat::UINT>{WM_PAINTER_DELAYED_RENAME} : std::vector<plat::UINT>{};
    EXPECT_EQ(TakePosted(), expected);
  }
}

// The press on a name sets the target, before any release. A later press elsewhere resets it to
// -1, and so does a double-click, so opening an item by its name does not leave a rename waiting.
// The click on 5 in between makes it the only selected item, which its own rename needs.
TEST_F(SelectTest, AnotherPressForgetsTheRenameTarget) {
  Run({{'c', 2}});
  Down(RowsPainter::NameCentre(2));
  EXPECT_EQ(painter.GetRenameTarget(), 2);
  Up(kGap);
  Down(RowsPainter::Centre(5));
  EXPECT_EQ(painter.GetRenameTarget(), -1);
  Up(RowsPainter::Centre(5));
  EXPECT_TRUE(TakePosted().empty());

  Down(RowsPainter::NameCentre(5));
  EXPECT_EQ(painter.GetRenameTarget(), 5);
  EXPECT_FALSE(painter.OnLButtonDblClk(0, 0, 0, RowsPainter::NameCentre(5).x, RowsPainter::NameCentre(5).y, nullptr));
  EXPECT_EQ(painter.GetRenameTarget(), -1);
}

// Item 4 is not selected beforehand, and VCC_OPEN is the only command reported.
TEST_F(SelectTest, DoubleClickOpensOnlyOnAnItem) {
  painter.OnLButtonDblClk(0, 0, 0, kGap.x, kGap.y, nullptr);
  EXPECT_TRUE(sink.Take().empty());
  painter.OnLButtonDblClk(0, 0, 0, RowsPainter::Centre(4).x, RowsPainter::Centre(4).y, nullptr);
  EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_OPEN, 0}}));
}

// The press settles the selection and the release asks for the menu, so the menu command comes
// when the selection is already right. The press reports no command, and it returns true even when
// the group stays as it was.
TEST_F(SelectTest, RightButton) {
  struct Case {
    const char* name;
    std::vector<MouseStep> before;
    int item;
    std::set<int> selected;
  } cases[] = {
      {"on a member keeps the group", {{'c', 1}, {'c', 3, MK_CONTROL}}, 3, {1, 3}},
      {"on another item selects it alone", {{'c', 1}, {'c', 3, MK_CONTROL}}, 5, {5}},
      {"on the gap clears", {{'c', 1}}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    painter.ClearSelection();
    Run(c.before);
    sink.Take();
    const POINT p = c.item < 0 ? kGap : RowsPainter::Centre(c.item);
    EXPECT_TRUE(painter.OnRButtonDown(0, 0, 0, p.x, p.y, nullptr));
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_FALSE(painter.OnRButtonUp(0, 0, 0, p.x, p.y, nullptr));
    EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_CONTEXT_MENU, 0}}));
  }
}

// Range bounds are inclusive, and ToggleOff tells whether the item was selected. SelectAll reports
// its command only when called with true.
TEST_F(SelectTest, SelectionSetOperations) {
  painter.SelectRange(2, 4);
  painter.SelectRange(7, 6);  // reversed bounds: nothing
  EXPECT_EQ(Selected(), (std::set<int>{2, 3, 4}));
  EXPECT_TRUE(painter.ToggleOff(3));
  EXPECT_FALSE(painter.ToggleOff(3));

  EXPECT_FALSE(painter.SelectAll(false));
  EXPECT_TRUE(sink.Take().empty());
  EXPECT_TRUE(painter.SelectAll(true));
  EXPECT_EQ(Selected(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_SELECT_ALL, 0}}));

  RowsPainter other;
  painter.CopySelection(other);  // an empty one clears
  EXPECT_TRUE(Selected().empty());
  other.SelectIndex(6);
  painter.CopySelection(other);
  EXPECT_EQ(Selected(), (std::set<int>{6}));
  // Copying from itself must keep the set; clearing the target before reading the source would
  // lose item 6.
  painter.CopySelection(painter);
  EXPECT_EQ(Selected(), (std::set<int>{6}));
}

// Item 5 is in column 1 of row 1, so with steps of 100 across and 40 down its rectangle starts at
// (100, 40). The eight items have keys I0 to I7, which makes I9 an unknown key.
TEST_F(SelectTest, ItemsByKey) {
  plat::ui::RECT rect;
  EXPECT_TRUE(painter.FindItemRect(L"I5", &rect));
  EXPECT_EQ(rect, (plat::ui::RECT{100, 40, 190, 70}));
  EXPECT_FALSE(painter.FindItemRect(L"I9", &rect));

  painter.SelectIndex(1);
  EXPECT_TRUE(painter.SelectItemByKey(L"I6", nullptr));
  EXPECT_EQ(Selected(), (std::set<int>{6}));
  EXPECT_EQ(painter.GetFocusIndex(), 6);
  EXPECT_FALSE(painter.SelectItemByKey(L"", nullptr));
  EXPECT_FALSE(painter.SelectItemByKey(L"I9", nullptr));

  // Unlike the call for a single key, this one adds to the selection: 6 stays, 2 and 4 join it,
  // and the unknown key is skipped.
  painter.SelectItemsByKeys({L"I2", L"I9", L"I4"});
  EXPECT_EQ(Selected(), (std::set<int>{2, 4, 6}));

  data.SetReady(0);  // the cache is changing the list
  EXPECT_FALSE(painter.SelectItemByKey(L"I1", nullptr));
  painter.SelectItemsByKeys({L"I1"});
  EXPECT_EQ(Selected(), (std::set<int>{2, 4, 6}));
}

// A shorter list must not leave indexes pointing past its end. The click on 6 and the hover on 7
// are both beyond the three items left, so the indexes fall back to -1, while the selection loses
// 6 and keeps 1.
TEST_F(SelectTest, AttachDropsIndexesOfVanishedItems) {
  Run({{'c', 6}});
  Move(RowsPainter::Centre(7));
  painter.SelectIndex(1);
  ASSERT_EQ(painter.GetHoverIndex(), 7);
  Show("fff");
  EXPECT_EQ(painter.GetPressedIndex(), -1);
  EXPECT_EQ(painter.GetHoverIndex(), -1);
  EXPECT_EQ(painter.GetFocusIndex(), -1);
  EXPECT_EQ(painter.GetAnchorIndex(), -1);
  EXPECT_EQ(painter.GetLastClickedIndex(), -1);
  EXPECT_EQ(painter.GetItemCount(), 3);
  EXPECT_FALSE(painter.IsEmptyView());

  // The set passed in is replaced, not added to, so 42 disappears; the return value is the number
  // of selected items.
  std::set<int> out{42};
  EXPECT_EQ(painter.GetSelection(out), 1);
  EXPECT_EQ(out, (std::set<int>{1}));
  EXPECT_EQ(Selected(), (std::set<int>{1}));

  ShowNothing();
  EXPECT_TRUE(painter.IsEmptyView());
  plat::DestroyWindow(view);
  plat::ui::SIZE size;
  EXPECT_FALSE(painter.Attach(view, &size));
}

}  // namespace
}  // namespace painter_test
