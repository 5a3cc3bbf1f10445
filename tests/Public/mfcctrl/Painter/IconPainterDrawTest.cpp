#include <algorithm>
#include <string>
#include <utility>

#include "IconPainterFixture.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"

namespace painter_test {
namespace {

using plat::ui::RECT;

// Leftmost and rightmost x that the rectangles reach; (0, 0) for none.
std::pair<int, int> Span(const std::vector<RECT>& rects) {
  if (rects.empty()) return {0, 0};
  std::pair<int, int> span{rects[0].left, rects[0].right};
  for (const RECT& r : rects) span = {std::min<int>(span.first, r.left), std::max<int>(span.second, r.right)};
  return span;
}

// Attach lays the items out at L=16 in a client 813 wide (800 after the scroll bar): six
// columns of 118-pixel tiles, rows 134 apart; the upload tile takes a slot of its own,
// except in search mode. Without data, a window or room for the scroll bar it fails.
TEST_F(IconPainterTest, AttachLaysOutTheGrid) {
  const struct {
    const char* name;
    int items;
    bool upload, search;
    int rows;
  } cases[] = {
      {"13 items", 13, false, false, 3},
      {"12 items", 12, false, false, 2},
      {"12 items and the upload tile", 12, true, false, 3},
      {"12 items, upload tile in search mode", 12, true, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    painter.SetUploadTile(c.upload ? 1 : 0);
    painter.SetSearchMode(c.search ? 1 : 0, L"item");
    ShowFiles(c.items);
    plat::ui::SIZE size;
    ASSERT_TRUE(painter.Attach(window.GetSafeHwnd(), &size));
    EXPECT_EQ(painter.GetColumns(), 6);
    EXPECT_EQ(painter.GetRows(), c.rows);
    EXPECT_EQ(size, (plat::ui::SIZE{800, 134 * c.rows + 10}));
    EXPECT_EQ(Tile(0), (RECT{13, 10, 131, 134}));
    EXPECT_EQ(Tile(7), (RECT{144, 144, 262, 268}));
  }

  TestIconPainter unbound(images, clock);
  plat::ui::SIZE size;
  EXPECT_FALSE(unbound.Attach(window.GetSafeHwnd(), &size));
  EXPECT_FALSE(painter.Attach(nullptr, &size));
  drawntest::RecordingWindow narrow;
  ASSERT_TRUE(narrow.Make({0, 0, 10, 100}));
  EXPECT_FALSE(painter.Attach(narrow.GetSafeHwnd(), &size));
  narrow.DestroyWindow();
}

// An empty folder shows the upload tile without its label and the empty-view picture; an
// empty search result shows only the search picture.
TEST_F(IconPainterTest, EmptyViews) {
  painter.SetUploadTile(1);
  ShowFiles(0);
  std::vector<plat::ui::DrawCall> dc = PaintRecorded();
  EXPECT_EQ(DrawnAt(dc, L"IconUpLoad_n"), (std::vector<RECT>{{34, 21, 110, 97}}));
  EXPECT_TRUE(TextsDrawn(dc).empty());
  EXPECT_EQ(painter.emptyImages, 1);

  painter.SetSearchMode(1, L"nothing");
  ASSERT_TRUE(Attach());
  dc = PaintRecorded();
  EXPECT_TRUE(DrawnAt(dc, L"IconUpLoad_n").empty());
  EXPECT_EQ(painter.emptySearchImages, 1);
  EXPECT_EQ(painter.emptyImages, 1);
}

// The hover and selection frames are stretched over the tile widened by the frame insets
// and move with the scroll position; only the visible rows are drawn.
TEST_F(IconPainterTest, FramesAndVisibleRows) {
  ShowFiles(60);
  painter.OnMouseMove(0, 0, 203, 50, nullptr);
  ASSERT_EQ(painter.GetHoverIndex(), 1);
  painter.SelectIndex(7);
  std::vector<plat::ui::DrawCall> dc = PaintRecorded(0, 20);
  EXPECT_EQ(DrawnAt(dc, L"IconMouseOn"), (std::vector<RECT>{{140, -12, 266, 116}}));
  EXPECT_EQ(DrawnAt(dc, L"IconMouseSelected"), (std::vector<RECT>{{140, 122, 266, 250}}));

  dc = PaintRecorded(0, 300);
  const std::vector<std::wstring> names = TextsDrawn(dc);
  ASSERT_EQ(names.size(), 31u);
  EXPECT_EQ(names.front(), L"item 12");
  EXPECT_EQ(names.back(), L"item 42");
}

// The upload tile follows the last item once that row is visible, with its label, and
// shows the hover picture while the mouse is on it.
TEST_F(IconPainterTest, UploadTileAfterTheItems) {
  painter.SetUploadTile(1);
  ShowFiles(13);
  std::vector<plat::ui::DrawCall> dc = PaintRecorded();
  EXPECT_EQ(DrawnAt(dc, L"IconUpLoad_n"), (std::vector<RECT>{{165, 289, 241, 365}}));
  const std::vector<std::wstring> texts = TextsDrawn(dc);
  EXPECT_NE(std::find(texts.begin(), texts.end(), CDrawIconBase::kUploadLabel), texts.end());

  painter.OnMouseMove(0, 0, 200, 300, nullptr);
  EXPECT_EQ(painter.GetHoverIndex(), 13);
  EXPECT_EQ(DrawnAt(PaintRecorded(), L"IconUpLoad_o").size(), 1u);

  ShowFiles(60);
  EXPECT_TRUE(DrawnAt(PaintRecorded(), L"IconUpLoad_n").empty());
}

// Items in transfer show the delete button, the progress bar and their state badge while
// the show-transfer flag is set; state 202 and a cleared flag show none of them.
TEST_F(IconPainterTest, TransferParts) {
  const struct {
    const char* name;
    std::int32_t state;
    short progress;
    bool show;
    const wchar_t* badge;  // null: no transfer parts
    int fillRight;         // right end of the filled bar; 0: none
  } cases[] = {
      {"uploading", 150, 40, true, L"UpStateLogoObj", 60},
      {"analysing, progress 0", 101, 0, true, L"UpStateLogoObj", 0},
      {"upload failed, fill narrower than both caps", 102, 10, true, L"UpStateLogoObj", 28},
      {"upload paused, progress 100", 199, 100, true, L"Pause_o", 128},
      {"download paused", 299, 50, true, L"Pause_o", 72},
      {"downloading, faded bit", 0x10000 | 250, 50, true, L"DownStateLogoObj", 72},
      {"analysing before download", 201, 0, true, L"DownStateLogoObj", 0},
      {"progress above 100", 250, 150, true, L"DownStateLogoObj", 128},
      {"download failed", 202, 50, true, nullptr, 0},
      {"flag off", 150, 50, false, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    painter.SetShowTransfer(c.show ? 1 : 0);
    Show({ItemSpec().State(c.state).Progress(c.progress)});
    const std::vector<plat::ui::DrawCall> dc = PaintRecorded();
    const bool parts = c.badge != nullptr;
    const std::vector<RECT> button = parts ? std::vector<RECT>{{98, 15, 125, 43}} : std::vector<RECT>{};
    EXPECT_EQ(DrawnAt(dc, L"IConDelBtn_o"), button);
    const std::vector<RECT> back = DrawnAt(dc, L"IConProgressBgImg");
    EXPECT_EQ(Span(back), parts ? std::make_pair(16, 128) : std::make_pair(0, 0));
    const std::vector<RECT> fill = DrawnAt(dc, L"IConProgressForeImg");
    EXPECT_EQ(Span(fill), c.fillRight > 0 ? std::make_pair(16, c.fillRight) : std::make_pair(0, 0));
    for (const wchar_t* badge : {L"UpStateLogoObj", L"Pause_o", L"DownStateLogoObj"}) {
      const bool drawn = parts && std::wstring(badge) == c.badge;
      EXPECT_EQ(DrawnAt(dc, badge).size(), drawn ? 1u : 0u) << plat::ToUtf8(badge);
    }
  }
}

// Over the delete button the other picture shows.
TEST_F(IconPainterTest, HoveredDeleteButton) {
  painter.SetShowTransfer(1);
  Show({ItemSpec().State(150)});
  ASSERT_TRUE(painter.OnHoverPart(0, 110, 25));
  const std::vector<plat::ui::DrawCall> dc = PaintRecorded();
  EXPECT_EQ(DrawnAt(dc, L"IConDelBtn_n"), (std::vector<RECT>{{98, 15, 126, 43}}));
  EXPECT_TRUE(DrawnAt(dc, L"IConDelBtn_o").empty());
}

// Video items carry the sign for their hover state; the file-type icon sits at the bottom
// of the picture area; shared items carry the share badge when badges are on.
TEST_F(IconPainterTest, SignsAndBadges) {
  Show({ItemSpec().Style(3), ItemSpec().Share(2), ItemSpec().Share(3), ItemSpec().Share(1)});
  std::vector<plat::ui::DrawCall> dc = PaintRecorded();
  EXPECT_EQ(DrawnAt(dc, L"videoSign_n"), (std::vector<RECT>{{61, 51, 83, 73}}));
  EXPECT_EQ(DrawnAt(dc, L"icon").front(), (RECT{48, 48, 96, 97}));
  EXPECT_TRUE(DrawnAt(dc, L"ShareIcon").empty());

  painter.SetShareBadges(1);
  painter.OnMouseMove(0, 0, 70, 50, nullptr);
  dc = PaintRecorded();
  EXPECT_EQ(DrawnAt(dc, L"videoSign_o"), (std::vector<RECT>{{60, 50, 83, 73}}));
  EXPECT_TRUE(DrawnAt(dc, L"videoSign_n").empty());
  EXPECT_EQ(DrawnAt(dc, L"ShareIcon"), (std::vector<RECT>{{169, 68, 185, 85}, {300, 68, 316, 85}}));
}

// A tile's picture is faded towards white while its item is in transfer (with the flag
// set) or carries the fade bit.
TEST_F(IconPainterTest, FadedPictures) {
  const struct {
    std::int32_t state;
    bool show, faded;
  } cases[] = {{150, true, true}, {0x10000, false, true}, {150, false, false}, {202, true, false}, {0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " show " << c.show);
    painter.SetShowTransfer(c.show ? 1 : 0);
    Show({ItemSpec().State(c.state)});
    plat::ui::BufferDC dc(kClientW, kClientH, plat::ui::Color::FromRgb(plat::ui::RGB(255, 255, 255)));
    painter.Paint(kClientW, kClientH, 0, 0, dc);
    const plat::ui::COLORREF expected = c.faded ? plat::ui::RGB(255, 128, 128) : plat::ui::RGB(255, 0, 0);
    const plat::ui::Color pixel = dc.GetPixel(90, 90);  // the icon, clear of the badges
    EXPECT_TRUE(drawntest::Near(pixel, expected, 2)) << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b);
  }
}

// The name under rename is left out; in search mode the name (cut to 259 characters) is
// drawn with the keyword highlighted.
TEST_F(IconPainterTest, Names) {
  ShowFiles(2);
  painter.SetEditingKey(L"I0");
  EXPECT_EQ(TextsDrawn(PaintRecorded()), (std::vector<std::wstring>{L"item 1"}));

  painter.SetEditingKey(L"");
  painter.SetSearchMode(1, L"beta");
  Show({ItemSpec().Name(L"alpha beta")});
  std::wstring joined;
  for (const std::wstring& text : TextsDrawn(PaintRecorded())) joined += text;
  EXPECT_EQ(joined, L"alpha beta");

  // A keyword that starts at the 259th character is cut with the name and not found.
  painter.SetSearchMode(1, L"zz");
  Show({ItemSpec().Name(std::wstring(258, L'a') + L"zz" + std::wstring(40, L'a'))});
  joined.clear();
  for (const std::wstring& text : TextsDrawn(PaintRecorded())) joined += text;
  EXPECT_EQ(joined, std::wstring(258, L'a') + L"z");
}

// A grid with a selection, a hovered tile, transfers, badges and the upload tile, written
// to the screenshots folder.
TEST_F(IconPainterTest, Screenshot) {
  painter.SetUploadTile(1);
  painter.SetShowTransfer(1);
  painter.SetShareBadges(1);
  std::vector<ItemSpec> items;
  for (int i = 0; i < 16; ++i) {
    ItemSpec spec;
    spec.kind = i < 4 ? 'd' : 'f';
    spec.name = i == 5 ? L"a rather long file name that needs two lines.txt" : L"文件 " + std::to_wstring(i);
    items.push_back(spec);
  }
  items[6].state = 150;
  items[6].progress = 60;
  items[7].state = 299;
  items[7].progress = 30;
  items[9].style = 3;
  items[10].shareType = 2;
  Show(items);
  painter.SelectIndex(2);
  painter.SelectIndex(3);
  painter.OnMouseMove(0, 0, 70, 200, nullptr);
  ASSERT_EQ(painter.GetHoverIndex(), 6);
  plat::ui::BufferDC dc(kClientW, kClientH, plat::ui::Color::FromRgb(plat::ui::RGB(255, 255, 255)));
  painter.Paint(kClientW, kClientH, 0, 0, dc);
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(276, 12), plat::ui::RGB(204, 232, 255)));
  EXPECT_TRUE(dc.SavePng(plat::ui::ScreenshotDir() + "/icon_grid.png"));
}

}  // namespace
}  // namespace painter_test
