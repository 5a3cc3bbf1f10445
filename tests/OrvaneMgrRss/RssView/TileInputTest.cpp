#include <gtest/gtest.h>

#include "PainterFixture.h"
#include "RssViewFixture.h"

namespace rss_view_test {
namespace {

using POINT = plat::POINT;
using Got = CommandWindow::Got;

// Points of a 800 x 500 view: the header's parts, the first tile's button and body, the
// second tile's button, the empty centre's button.
constexpr POINT kOneKey{400, 90};
constexpr POINT kMore{400, 135};
constexpr POINT kButton0{300, 200};      // with the header
constexpr POINT kBody0{100, 200};
constexpr POINT kButton1{673, 200};
constexpr POINT kEmptyButton{400, 367};

class TileInputTest : public TileFixture {
 protected:
  void SetUp() override {
    TileFixture::SetUp();
    tiles.SetCommandSink(&sink);
  }
  void Down(POINT p) { tiles.OnLButtonDown(0, 0, 0, p.x, p.y, nullptr); }
  void Up(POINT p) { tiles.OnLButtonUp(0, 0, 0, p.x, p.y, nullptr); }
  void Click(POINT p) {
    Down(p);
    Up(p);
  }
  std::vector<Got> Take() { return std::exchange(page.got, {}); }

  painter_test::FakeCommands sink;
};

const std::vector<Account> kTwo = {{L"A1", L"晨读", L""}, {L"A2", L"夜读", L"", 1}};

// Clicks on the parts reach the page as tile commands: only when press and release fall on
// the same part of the same tile, a tile's button in the centre only for an account not yet
// subscribed, in my subscriptions for every account.
TEST_F(TileInputTest, ClicksBecomeCommands) {
  const struct {
    int tab;
    bool header;
    bool empty;
    POINT down, up;
    std::vector<Got> expected;
  } cases[] = {
      {0, true, false, kOneKey, kOneKey, {{kTileOneKey, 0, L"", L"", L""}}},
      {0, true, false, kMore, kMore, {{kTileMore, 0, L"", L"", L""}}},
      {0, true, false, kButton0, kButton0, {{kTileButton, 1, L"PA1", L"A1", L"晨读"}}},
      {0, true, false, kButton1, kButton1, {}},
      {1, false, false, {300, 33}, {300, 33}, {{kTileButton, 1, L"PA1", L"A1", L"晨读"}}},
      {1, false, false, {673, 33}, {673, 33}, {{kTileButton, 0, L"PA2", L"A2", L"夜读"}}},
      {0, false, true, kEmptyButton, kEmptyButton, {{kTileEmptyCentre, 0, L"", L"", L""}}},
      {1, false, true, kEmptyButton, kEmptyButton, {}},
      {0, true, false, kOneKey, kMore, {}},
      {0, true, false, kButton0, kButton1, {}},
      {0, true, false, kBody0, kBody0, {}},
      {0, false, false, kOneKey, kOneKey, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.down.x * 1000 + c.down.y);
    tiles.SetTab(c.tab);
    tiles.SetHeader(c.header);
    Show(c.empty ? std::vector<Account>{} : kTwo);
    Down(c.down);
    Up(c.up);
    EXPECT_EQ(Take(), c.expected);
    EXPECT_EQ(tiles.PressedPart(), CRDrawTileView::kPartNone);
  }
}

// A click that arrives while the page handles a command sends nothing more.
TEST_F(TileInputTest, OneCommandAtATime) {
  tiles.SetHeader(true);
  Show(kTwo);
  page.onCommand = [this] { Click(kMore); };
  Click(kOneKey);
  EXPECT_EQ(Take(), (std::vector<Got>{{kTileOneKey, 0, L"", L"", L""}}));
  page.onCommand = nullptr;
  Click(kMore);
  EXPECT_EQ(Take(), (std::vector<Got>{{kTileMore, 0, L"", L"", L""}}));
}

// A press selects and focuses the tile under it and tells the view; off the tiles it
// clears the selection. Nothing is pressed while the data is not ready.
TEST_F(TileInputTest, PressSelectsTheTile) {
  Show(kTwo);
  Down({673, 33});
  EXPECT_EQ(tiles.Selection(), (std::set<int>{1}));
  EXPECT_EQ(tiles.GetFocusIndex(), 1);
  EXPECT_EQ(tiles.GetPressedIndex(), 1);
  EXPECT_EQ(sink.Take(), (std::vector<painter_test::Command>{{VCC_CLICK, 0}}));
  std::set<int> selected;
  EXPECT_EQ(tiles.GetSelection(selected), 1);
  EXPECT_EQ(selected, (std::set<int>{1}));
  Up({673, 33});
  Down({5, 5});
  EXPECT_TRUE(tiles.Selection().empty());
  EXPECT_EQ(tiles.GetSelection(selected), 0);
  Up({5, 5});

  data.SetReady(0);
  EXPECT_FALSE(tiles.OnLButtonDown(0, 0, 0, 100, 33, nullptr));
  EXPECT_EQ(tiles.GetPressedIndex(), -1);
}

// The mouse over a part makes it hot (a repaint when it changed); over a tile's button the
// hand cursor shows; leaving the view clears both.
TEST_F(TileInputTest, HoverAndCursor) {
  tiles.SetHeader(true);
  Show(kTwo);
  EXPECT_TRUE(tiles.OnMouseMove(0, 0, kButton0.x, kButton0.y, nullptr));
  EXPECT_EQ(tiles.GetHoverIndex(), 0);
  EXPECT_EQ(tiles.HotPart(), CRDrawTileView::kPartButton);
  EXPECT_TRUE(tiles.CursorOverButton());
  EXPECT_FALSE(tiles.OnMouseMove(0, 0, kButton0.x + 1, kButton0.y, nullptr)) << "nothing changed";
  EXPECT_TRUE(tiles.OnMouseMove(0, 0, kBody0.x, kBody0.y, nullptr));
  EXPECT_EQ(tiles.HotPart(), CRDrawTileView::kPartNone);
  EXPECT_FALSE(tiles.CursorOverButton());
  EXPECT_TRUE(tiles.OnMouseMove(0, 0, kOneKey.x, kOneKey.y, nullptr));
  EXPECT_EQ(tiles.GetHoverIndex(), -1);
  EXPECT_EQ(tiles.HotPart(), CRDrawTileView::kPartOneKey);
  EXPECT_TRUE(tiles.OnMouseLeave());
  EXPECT_EQ(tiles.HotPart(), CRDrawTileView::kPartNone);
}

// A double click opens an account through the view, but not one with a request in flight.
TEST_F(TileInputTest, DoubleClickOpensUnlessPending) {
  source.pending.insert(L"A2");
  Show(kTwo);
  sink.Take();
  tiles.OnLButtonDblClk(0, 0, 0, 100, 33, nullptr);
  EXPECT_EQ(sink.Take(), (std::vector<painter_test::Command>{{VCC_OPEN, 0}}));
  EXPECT_FALSE(tiles.OnLButtonDblClk(0, 0, 0, 500, 33, nullptr));
  EXPECT_TRUE(sink.Take().empty());
  EXPECT_TRUE(tiles.IsPending(1));
  EXPECT_FALSE(tiles.IsPending(0));
  EXPECT_FALSE(tiles.IsPending(7));
}

// Keys move the focus within the tiles; the row to bring into view follows the layout's
// columns and the header; a move past either end does nothing.
TEST_F(TileInputTest, FocusMoves) {
  std::vector<Account> five;
  for (int i = 0; i < 5; ++i) five.push_back({L"A" + std::to_wstring(i), L"n", L""});
  const struct {
    bool header;
    int from, delta, to;
    RECT rect;
  } cases[] = {
      {false, -1, 1, 0, {0, 13, 360, 105}},   {false, 0, 2, 2, {0, 118, 360, 210}},
      {true, 2, 2, 4, {0, 390, 360, 482}},    {false, 4, 1, 4, {}},
      {false, 0, -1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from * 10 + c.delta);
    tiles.SetHeader(c.header);
    Show(five);
    if (c.from >= 0) {
      const RECT tile = tiles.Geometry().TileRect(c.from);
      Click({tile.left + 50, tile.top + 50});
    }
    ASSERT_EQ(tiles.GetFocusIndex(), c.from);
    RECT rect{};
    const bool moved = tiles.MoveFocus(0, c.delta, false, false, &rect);
    EXPECT_EQ(moved, c.to != c.from);
    EXPECT_EQ(tiles.GetFocusIndex(), c.to);
    if (moved) {
      EXPECT_EQ(rect, c.rect);
      EXPECT_EQ(tiles.Selection(), (std::set<int>{c.to}));
    }
  }
}

// Tile queries by index: subscribed, share level 1; 0 off the list.
TEST_F(TileInputTest, QueriesByIndex) {
  Show({{L"A1", L"a", L"", 1, 1, 0}, {L"A2", L"b", L"", 0, 1, 1}});
  EXPECT_EQ(tiles.SubscribedAt(0), 1);
  EXPECT_EQ(tiles.SubscribedAt(1), 0);
  EXPECT_EQ(tiles.ShareLevelOneAt(0), 0);
  EXPECT_EQ(tiles.ShareLevelOneAt(1), 1);
  EXPECT_EQ(tiles.SubscribedAt(2), 0);
  EXPECT_EQ(tiles.ShareLevelOneAt(-1), 0);
}

}  // namespace
}  // namespace rss_view_test
