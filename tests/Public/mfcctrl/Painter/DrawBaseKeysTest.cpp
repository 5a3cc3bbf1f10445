/*
 * Feeds single key presses to a painter that shows items four to a row, and checks how far the
 * focus moves, which items end up selected, which commands reach the sink and what the handler
 * returns. Most tests start from a list with one focused item and a chosen set of visible rows,
 * because page steps depend on those rows. The last two tests cover an empty folder and the
 * separate handler for system keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PainterFixture.h"
#include "plat/ui/Keys.h"

namespace painter_test {
namespace {

using namespace plat::ui;  // key codes

class KeysTest : public PainterFixture {
 protected:
  // The modifiers go in as arguments, so a case needs no real keyboard state.
  bool Key(plat::UINT key, bool ctrl = false, bool shift = false) {
    return painter.OnKeyDown(key, 1, 0, ctrl, shift, nullptr);
  }
  // A list of count items with the focus on an item and the rows from firstRow on shown.
  void Prepare(int count, int focus, int firstRow) {
    // One 'f' stands for one file, so a count of 40 gives ten rows of four.
    Show(std::string(static_cast<std::size_t>(count), 'f'));
    Click(RowsPainter::Centre(focus));
    painter.UpdateVisibleRange(RowsPainter::kClientW, RowsPainter::kClientH, 0, firstRow * RowsPainter::kRow);
    // The click that sets the focus reports commands of its own; dropping them and any recorded
    // moves leaves only what the key under test causes.
    sink.Take();
    painter.moves.clear();
  }
};

// Page steps are one item short of a screen: 3 rows of 4 give 12 - 1 = 11, so item 5 goes to 16.
// Steps are cut at the ends of the list: from 30, 11 more would pass the last item, 39, so the
// delta is 9; from 5, page up gives -5.
TEST_F(KeysTest, NavigationSteps) {
  struct Case {
    const char* name;
    int count;
    int focus;
    int firstRow;  // 3 rows of 4 are shown
    plat::UINT key;
    int delta;
  } cases[] = {
      {"left", 40, 5, 0, VK_LEFT, -1},
      {"right", 40, 5, 0, VK_RIGHT, 1},
      {"up a row", 40, 5, 0, VK_UP, -4},
      {"down a row", 40, 5, 0, VK_DOWN, 4},
      {"home", 40, 5, 0, VK_HOME, -5},
      {"end", 40, 5, 0, VK_END, 34},
      {"page down a screen", 40, 5, 0, VK_NEXT, 11},
      {"page down near the end: to the last", 40, 30, 7, VK_NEXT, 9},
      {"page up a screen", 40, 30, 7, VK_PRIOR, -11},
      {"page up near the top: to the first", 40, 5, 0, VK_PRIOR, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.count, c.focus, c.firstRow);
    Key(c.key);
    ASSERT_EQ(painter.moves.size(), 1u);
    EXPECT_EQ(painter.moves[0], (RowsPainter::Move{c.key, c.delta}));
  }
}

// The shift step starts from the focus left by the plain one: right moves 5 to 6, then shift+down
// adds 4 and selects 6 to 10. Home without shift drops that range for item 0 alone, and a key that
// cannot move any further returns false.
TEST_F(KeysTest, NavigationMovesTheFocusAndExtendsWithShift) {
  Prepare(16, 5, 0);
  EXPECT_TRUE(Key(VK_RIGHT));
  EXPECT_EQ(painter.GetFocusIndex(), 6);
  EXPECT_TRUE(Key(VK_DOWN, false, true));
  EXPECT_EQ(Selected(), (std::set<int>{6, 7, 8, 9, 10}));
  EXPECT_TRUE(Key(VK_HOME));
  EXPECT_EQ(Selected(), (std::set<int>{0}));
  EXPECT_FALSE(Key(VK_LEFT));  // already first
}

// The lists are compared in order, so delete must report VCC_DELETE before VCC_KEY. Arrows are
// passed on as VCC_KEY although they also move the focus, while home and page down move it
// silently.
TEST_F(KeysTest, CommandsOfKeys) {
  struct Case {
    const char* name;
    plat::UINT key;
    bool ctrl;
    bool shift;
    std::vector<Command> commands;
  } cases[] = {
      {"arrow", VK_LEFT, false, false, {{VCC_KEY, VK_LEFT}}},
      {"shift+arrow", VK_DOWN, false, true, {{VCC_KEY, VK_DOWN}}},
      {"home", VK_HOME, false, false, {}},
      {"page down", VK_NEXT, false, false, {}},
      {"delete", VK_DELETE, false, false, {{VCC_DELETE, 0}, {VCC_KEY, VK_DELETE}}},
      {"shift+delete", VK_DELETE, false, true, {{VCC_DELETE, 0}}},
      {"ctrl+delete", VK_DELETE, true, false, {}},
      {"ctrl+A", 'A', true, false, {{VCC_SELECT_ALL, 0}}},
      {"A", 'A', false, false, {{VCC_KEY, 'A'}}},
      {"shift+A", 'A', false, true, {}},
      {"ctrl+C", 'C', true, false, {{VCC_COPY, 0}}},
      {"ctrl+V", 'V', true, false, {{VCC_PASTE, 0}}},
      {"ctrl+X", 'X', true, false, {{VCC_CUT, 0}}},
      {"C", 'C', false, false, {{VCC_KEY, 'C'}}},
      {"shift+X", 'X', false, true, {}},
      {"backspace", VK_BACK, false, false, {{VCC_KEY, VK_BACK}}},
      {"enter", VK_RETURN, false, false, {{VCC_KEY, VK_RETURN}}},
      {"F2", VK_F1 + 1, false, false, {{VCC_KEY, VK_F1 + 1}}},
      {"ctrl+B", 'B', true, false, {{VCC_KEY, 'B'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(8, 2, 0);
    Key(c.key, c.ctrl, c.shift);
    EXPECT_EQ(sink.Take(), c.commands);
  }
}

TEST_F(KeysTest, CtrlASelectsEverything) {
  Prepare(8, 2, 0);
  EXPECT_TRUE(Key('A', true));
  EXPECT_EQ(Selected(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Nothing can be moved, selected, copied or deleted here, but pasting and the plain keys still
// reach the sink. The handler returns false even when it has reported a command.
TEST_F(KeysTest, EmptyFolder) {
  struct Case {
    const char* name;
    plat::UINT key;
    bool ctrl;
    std::vector<Command> commands;
  } cases[] = {
      {"ctrl+V pastes", 'V', true, {{VCC_PASTE, 0}}},
      {"arrow", VK_UP, false, {{VCC_KEY, VK_UP}}},
      {"backspace", VK_BACK, false, {{VCC_KEY, VK_BACK}}},
      {"delete", VK_DELETE, false, {}},
      {"ctrl+A", 'A', true, {}},
      {"ctrl+C", 'C', true, {}},
      {"end", VK_END, false, {}},
  };
  ShowNothing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Key(c.key, c.ctrl));
    EXPECT_EQ(sink.Take(), c.commands);
    EXPECT_TRUE(painter.moves.empty());
  }
}

// System keys are the ones Windows sends while Alt is held. The arrows and F4 are passed on as
// VCC_KEY; a letter returns true as well but reports nothing.
TEST_F(KeysTest, SystemKeys) {
  Prepare(8, 2, 0);
  for (plat::UINT key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_F4}) {
    EXPECT_TRUE(painter.OnSysKeyDown(key, 1, 0, false, false, nullptr));
    EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_KEY, static_cast<plat::LPARAM>(key)}}));
  }
  EXPECT_TRUE(painter.OnSysKeyDown('A', 1, 0, false, false, nullptr));
  EXPECT_TRUE(sink.Take().empty());
}

}  // namespace
}  // namespace painter_test
