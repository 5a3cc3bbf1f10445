#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ListPainterFixture.h"
#include "Untils/Untils.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Font.h"
#include "plat/ui/RecordingDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"

namespace list_test {
namespace {

using plat::ui::DrawCall;
using DrawListPaintTest = ListFixture;

// The header is drawn after the rows, at the top of the client whatever the vertical
// scroll, with the titles of the shown columns only; the first title starts past the margin.
TEST_F(DrawListPaintTest, HeaderOnTopOfScrolledRows) {
  ShowFiles(30);
  plat::ui::RecordingDC dc;
  PaintRecorded(dc, 5 * kRow);
  const auto texts = dc.CallsOf(DrawCall::Kind::Text);
  ASSERT_GE(texts.size(), 3u);
  const std::vector<std::wstring> titles{texts[texts.size() - 3].text.text, texts[texts.size() - 2].text.text,
                                         texts.back().text.text};
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"文件名", L"大小", L"修改时间"}));
  EXPECT_EQ(texts[texts.size() - 3].text.bounds, (RECT{10 + 10, 0, 310, kHeader}));
  EXPECT_EQ(texts.back().text.bounds, (RECT{410 + 10, 0, 540, kHeader}));
  EXPECT_EQ(painter.GetFirstVisible(), 5);
  EXPECT_EQ(painter.GetLastVisible(), 5 + (300 - kHeader) / kRow + 1);
  EXPECT_EQ(texts.front().text.text, L"file 5");
  EXPECT_EQ(texts.front().text.bounds.top, kHeader);
}

// Ascending points up, descending down, centred on the column (size: 310 + 50).
TEST_F(DrawListPaintTest, SortTriangles) {
  ShowFiles(1);
  const struct {
    int flag;
    RECT firstEdge;
  } cases[] = {{1, {360, 2, 364, 6}}, {2, {356, 2, 364, 2}}};
  for (const auto& c : cases) {
    SetSortColumn(&painter, 1, c.flag);
    plat::ui::RecordingDC dc;
    PaintRecorded(dc);
    const auto lines = dc.CallsOf(DrawCall::Kind::Line);
    ASSERT_EQ(lines.size(), 3u) << c.flag;
    EXPECT_EQ(lines[0].rect, c.firstEdge) << c.flag;
    EXPECT_EQ(lines[0].color.ToRgb(), CDrawListBase::kSortColour);
  }
}

// Hovered header cells get the frame, pressed ones the pressed fill as well.
TEST_F(DrawListPaintTest, HeaderCellStates) {
  ShowFiles(1);
  Move({350, 10});
  plat::ui::RecordingDC dc;
  PaintRecorded(dc);
  const auto frames = dc.CallsOf(DrawCall::Kind::Frame);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].rect, (RECT{310, 0, 410, kHeader}));
  EXPECT_EQ(frames[0].color.ToRgb(), CDrawListBase::kFrameColour);
  Down({350, 10});
  dc.Clear();
  PaintRecorded(dc);
  bool pressedFill = false;
  for (const DrawCall& fill : dc.CallsOf(DrawCall::Kind::Fill)) {
    pressedFill =
        pressedFill || (fill.rect == RECT{310, 0, 410, kHeader} && fill.color.ToRgb() == CDrawListBase::kPressedColour);
  }
  EXPECT_TRUE(pressedFill);
}

// Names: the item under rename is left out; in search mode the keyword is highlighted.
TEST_F(DrawListPaintTest, NamesUnderRenameAndInSearch) {
  Show({{'f', L"report.doc"}, {'d', L"photos"}});
  painter.SetEditingKey(L"I0");
  plat::ui::RecordingDC dc;
  PaintRecorded(dc);
  bool drewRenamed = false, drewFolderSize = false;
  for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Text)) {
    drewRenamed = drewRenamed || call.text.text == L"report.doc";
    drewFolderSize = drewFolderSize || call.text.text == L"--";
  }
  EXPECT_FALSE(drewRenamed);
  EXPECT_TRUE(drewFolderSize);

  painter.SetSearchMode(1, L"port");
  dc.Clear();
  PaintRecorded(dc);
  bool highlighted = false;
  for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Text)) {
    highlighted = highlighted || (call.text.text == L"port" && call.text.bkMode == plat::ui::OPAQUE &&
                                  call.text.bkColor.ToRgb() == plat::ui::RGB(255, 255, 0));
  }
  EXPECT_TRUE(highlighted);
}

// The selected rows' picture, stretched once and copied to each row, follows the view's
// width and the sideways scroll: a painter that painted at other widths and offsets before
// paints the same pixels as one that paints for the first time, the picture reaching the
// view's edge and no further.
TEST_F(DrawListPaintTest, SelectedRowsFollowTheViewsWidth) {
  std::wstring programDir;
  ASSERT_TRUE(Untils::GetModuleDir(programDir));
  ShowFiles(4);
  constexpr plat::ui::COLORREF kWhite = plat::ui::RGB(255, 255, 255);
  const auto paint = [&](FileListPainter& list, int width, int scrollX) {
    list.SetViewData(&data);
    list.SetOwnerWindow(&owner);
    plat::ui::MoveWindow(view.GetSafeHwnd(), 100, 100, width, 300, plat::TRUE);
    plat::ui::SIZE size;
    EXPECT_TRUE(list.Attach(view.GetSafeHwnd(), &size));
    list.SelectRange(0, 3);
    auto dc = std::make_unique<plat::ui::BufferDC>(720, 300, plat::ui::Color::FromRgb(kWhite));
    list.Paint(width, 300, scrollX, 0, *dc);
    return dc;
  };
  FileListPainter list{programDir};
  const struct {
    int width;
    int sx;
  } steps[] = {{720, 0}, {600, 0}, {720, 0}, {400, 0}, {400, 60}, {400, 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.width) + " at " + std::to_string(step.sx));
    const auto got = paint(list, step.width, step.sx);
    FileListPainter fresh{programDir};
    const auto want = paint(fresh, step.width, step.sx);
    const int rowMiddle = kHeader + kRow / 2;
    EXPECT_NE(got->GetPixel(step.width - 5, rowMiddle).ToRgb(), kWhite) << "the selection ends short";
    for (int y = kHeader; y < kHeader + 4 * kRow; ++y) {
      for (int x = 0; x < 720; ++x) {
        ASSERT_EQ(got->GetPixel(x, y).ToRgb(), want->GetPixel(x, y).ToRgb()) << x << "," << y;
      }
    }
  }
}

// A list with a sorted header, a selected row, a hovered row and transfers, painted with
// the program's row pictures into the screens folder.
TEST_F(DrawListPaintTest, Screenshot) {
  std::wstring programDir;
  ASSERT_TRUE(Untils::GetModuleDir(programDir));
  FileListPainter list{programDir};
  const plat::ui::Font viewFont(L"微软雅黑", 18);  // the view's font
  list.SetTextMeasure([&](plat::HWND, const std::wstring& text) {
    plat::ui::BufferDC measure(1, 1);
    measure.SelectFont(viewFont);
    return measure.GetTextExtent(text);
  });
  list.SetViewData(&data);
  list.SetOwnerWindow(&owner);
  plat::ui::Image icon = drawntest::SolidImage(16, 16, plat::ui::RGB(70, 130, 200));
  CDrawBase::SetPictureHost([&icon](int code, const CacheItem*, const std::wstring&, plat::ui::Image** slot) {
    *slot = code == kPictureIconList ? &icon : nullptr;
  });
  Show({{'d', L"项目资料", 0, 0, 0, L"20140521093045"},
        {'f', L"年度报告.docx", 0, 0, 1536 * 1024, L"20140520120000"},
        {'f', L"holiday.jpg", 150, 45, 3.5 * 1024 * 1024, L"20140519080000"},
        {'f', L"notes.txt", 250, 12, 2048, L"20140518170500"},
        {'f', L"archive.zip", 0, 0, 2.25 * 1024 * 1024 * 1024, L"20140517091500"}});
  plat::ui::MoveWindow(view.GetSafeHwnd(), 100, 100, 720, 300, plat::TRUE);  // wider than the columns
  plat::ui::SIZE size;
  ASSERT_TRUE(list.Attach(view.GetSafeHwnd(), &size));
  SetSortColumn(&list, 2, 2);
  list.UpdateVisibleRange(720, 300, 0, 0);
  list.OnLButtonDown(0, 0, 0, 100, list.Metrics().headerHeight + list.Metrics().rowHeight + 5, nullptr);
  list.OnLButtonUp(0, 0, 0, 100, list.Metrics().headerHeight + list.Metrics().rowHeight + 5, nullptr);
  list.OnMouseMove(0, 0, 100, list.Metrics().headerHeight + 3 * list.Metrics().rowHeight + 5, nullptr);
  list.OnMouseMove(0, 0, 330, 8, nullptr);
  ASSERT_EQ(list.Selection(), (std::set<int>{1}));

  plat::ui::BufferDC dc(720, 300, plat::ui::Color::FromRgb(plat::ui::RGB(255, 255, 255)));
  dc.SelectFont(viewFont);
  list.Paint(720, 300, 0, 0, dc);
  CDrawBase::SetPictureHost({});
  ASSERT_TRUE(dc.SavePng(plat::ui::ScreenshotDir() + "/mfcpainter-detail-list.png"));

  // The selected row's picture shows under its cells, across the view's whole width though
  // the columns end before its edge (so does the header's last cell, whose separator stands
  // at the edge); a plain row stays white.
  const int selectedY = list.Metrics().headerHeight + list.Metrics().rowHeight + list.Metrics().rowHeight / 2;
  EXPECT_NE(dc.GetPixel(200, selectedY).ToRgb(), plat::ui::RGB(255, 255, 255));
  ASSERT_LT(list.GetTotalWidth(), 700);
  EXPECT_NE(dc.GetPixel(700, selectedY).ToRgb(), plat::ui::RGB(255, 255, 255)) << "the selection ends short";
  EXPECT_NE(dc.GetPixel(719, list.Metrics().headerHeight / 2).ToRgb(), plat::ui::RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(list.GetTotalWidth() - 1, list.Metrics().headerHeight / 2).ToRgb(),
            plat::ui::RGB(255, 255, 255))
      << "a separator where the columns end";
  int hit = -1;
  EXPECT_TRUE(list.HitTest(700, selectedY, &hit));
  EXPECT_EQ(hit, 1);
  EXPECT_EQ(dc.GetPixel(200, list.Metrics().headerHeight + 4 * list.Metrics().rowHeight + 2).ToRgb(),
            plat::ui::RGB(255, 255, 255));
  // Icons at left + 8, in the middle of their rows' height (rows of the CJK font are taller
  // than the icon); those of rows in transfer faded halfway to white.
  const int iconX = ListMetrics::kLeftMargin + 8 + 4;
  const int rowHeight = list.Metrics().rowHeight;
  const int iconTop = list.Metrics().headerHeight + (rowHeight - 16) / 2;
  ASSERT_GT(rowHeight, 16 + 4);
  EXPECT_EQ(dc.GetPixel(iconX, iconTop).ToRgb(), plat::ui::RGB(70, 130, 200));
  EXPECT_EQ(dc.GetPixel(iconX, iconTop + 15).ToRgb(), plat::ui::RGB(70, 130, 200));
  EXPECT_EQ(dc.GetPixel(iconX, iconTop - 1).ToRgb(), plat::ui::RGB(255, 255, 255)) << "above the icon";
  EXPECT_EQ(dc.GetPixel(iconX, iconTop + 16).ToRgb(), plat::ui::RGB(255, 255, 255)) << "below the icon";
  EXPECT_EQ(dc.GetPixel(iconX, iconTop + 2 * rowHeight + 4).ToRgb(), plat::ui::RGB(162, 192, 227));
}

}  // namespace
}  // namespace list_test
