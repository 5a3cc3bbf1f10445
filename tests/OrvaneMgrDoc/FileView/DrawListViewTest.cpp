#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileView/CDrawListView.h"
#include "FileViewFixture.h"
#include "Untils/Untils.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Font.h"
#include "plat/ui/Screenshot.h"

namespace file_view_test {
namespace {

using DrawListViewTest = FileViewFixture;

std::vector<std::wstring> HeaderTitles(const std::vector<DrawCall>& texts) {
  std::vector<std::wstring> titles;
  for (const DrawCall& call : texts) {
    if (call.text.bounds.top == 0 && call.text.bounds.bottom == kHeader) titles.push_back(call.text.text);
  }
  return titles;
}

// Cells follow each other from the row's left (10): name 310 wide, the location 180 only in
// search results and categories, size 100, time 130, then the transfer state.
TEST_F(DrawListViewTest, LocationColumnOnlyInSearchAndCategories) {
  const struct {
    const char* what;
    int search;
    int locationFlag;
    std::vector<std::wstring> titles;
    bool location;
    RECT time;      // the time text: its cell with the right edge a half line inside
    int stateLeft;  // the state text: 10 into the cell after the time
  } cases[] = {
      {"folder", 0, 0, {L"文件名", L"大小", L"修改时间"}, false, {420, kHeader, 540, kHeader + kRow}, 560},
      {"search", 1, 0, {L"文件名", L"文件位置", L"大小", L"修改时间"}, true, {600, kHeader, 720, kHeader + kRow}, 740},
      {"category",
       0,
       1,
       {L"文件名", L"文件位置", L"大小", L"修改时间"},
       true,
       {600, kHeader, 720, kHeader + kRow},
       740},
  };
  Fill({{'f', L"report.doc", L"工作\\报告", 150, 45, L"20140521093045"}});
  for (const auto& c : cases) {
    CDrawListView list{ProgramDir()};
    list.SetSearchMode(c.search, c.search != 0 ? L"zzz" : L"");
    list.SetLocationColumn(c.locationFlag);
    list.SetColumnVisible(CDrawListView::kLocationColumn, c.location);  // as the view does
    Bind(list);
    Paint(list);
    EXPECT_EQ(HeaderTitles(Texts()), c.titles) << c.what;
    EXPECT_EQ(Drew(L"工作/报告"), c.location) << c.what;
    if (c.location) {
      const DrawCall place = TextOf(L"工作/报告");
      EXPECT_EQ(place.text.bounds, (RECT{320, kHeader, 490, kHeader + kRow})) << c.what;
      EXPECT_EQ(place.color.ToRgb(), CDrawListView::kDetailColour) << c.what;
    }
    const DrawCall time = TextOf(L"2014/05/21 09:30");
    EXPECT_EQ(time.text.bounds, c.time) << c.what;
    EXPECT_EQ(time.color.ToRgb(), CDrawListView::kDetailColour) << c.what;
    EXPECT_EQ(TextOf(L"正在上传(45%)").text.bounds.left, c.stateLeft) << c.what;
    if (c.search == 0) {
      const DrawCall name = TextOf(L"report.doc");
      EXPECT_EQ(name.text.bounds, (RECT{40, kHeader, 280, kHeader + kRow})) << c.what;
      EXPECT_EQ(name.color.ToRgb(), plat::ui::RGB(0, 0, 0)) << c.what;
    }
  }
}

// "文件位置" names the folder a hit lies in, its names joined by "/": a file's own folder, a
// folder's parent rather than the folder itself.
TEST_F(DrawListViewTest, LocationIsTheFolderTheHitLiesIn) {
  Fill({{'d', L"报告 归档", L"我的文件\\分类 测试_%\\报告 归档", 0, 0, L"20140521093045"},
        {'f', L"报告 草稿_100%.txt", L"我的文件\\分类 测试_%", 0, 0, L"20140521093045"},
        {'d', L"顶层", L"我的文件\\顶层", 0, 0, L"20140521093045"}});
  CDrawListView list{ProgramDir()};
  list.SetSearchMode(1, L"报告");
  list.SetColumnVisible(CDrawListView::kLocationColumn, true);
  Bind(list);
  Paint(list);
  std::vector<std::wstring> places;
  for (const DrawCall& call : Texts()) {
    if (call.text.bounds.left == 320 && call.text.bounds.top >= kHeader) places.push_back(call.text.text);
  }
  EXPECT_EQ(places, (std::vector<std::wstring>{L"我的文件/分类 测试_%", L"我的文件/分类 测试_%", L"我的文件"}));
}

// Folders show "--" as their size; only rows in transfer get a state text.
TEST_F(DrawListViewTest, FolderSizeAndStateOnlyInTransfer) {
  Fill({{'d', L"photos", L"", 202, 0, L"20140521093045"}, {'f', L"a.txt", L"", 250, -5, L"20140521093045"}});
  CDrawListView list{ProgramDir()};
  Bind(list);
  Paint(list);
  const DrawCall size = TextOf(L"--");
  EXPECT_EQ(size.text.bounds, (RECT{330, kHeader, 400, kHeader + kRow}));
  EXPECT_EQ(TextOf(L"正在下载(0%)").text.bounds.top, kHeader + kRow);
  int states = 0;
  for (const DrawCall& call : Texts()) states += call.text.text == CDrawListBase::kCancelText ? 1 : 0;
  EXPECT_EQ(states, 1);
}

// No items: the empty search result in search mode or in a category, else the empty folder,
// centred; false when the picture is missing.
TEST_F(DrawListViewTest, EmptyViewPictures) {
  Fill({});
  const struct {
    int search;
    int locationFlag;
    PictureSpec picture;
  } cases[] = {{0, 0, kEmptyFolder}, {1, 0, kEmptySearch}, {0, 1, kEmptySearch}, {1, 1, kEmptySearch}};
  for (const auto& c : cases) {
    CDrawListView list{ProgramDir()};
    list.SetSearchMode(c.search, L"x");
    list.SetLocationColumn(c.locationFlag);
    Bind(list);
    dc.Clear();
    EXPECT_TRUE(list.DrawEmptyImage(dc, kClientW, kClientH));
    const RECT centred{(kClientW - c.picture.width) / 2, (kClientH - c.picture.height) / 2,
                       (kClientW + c.picture.width) / 2, (kClientH + c.picture.height) / 2};
    EXPECT_EQ(PlacesOf(c.picture), (std::vector<RECT>{centred})) << c.search << c.locationFlag;
    EXPECT_EQ(dc.Calls().size(), 1u);
  }

  CDrawListView folder{ProgramDir()};
  Bind(folder);
  Paint(folder);
  EXPECT_EQ(PlacesOf(kEmptyFolder).size(), 1u);
  EXPECT_TRUE(Texts().empty());

  CDrawListView noPictures{L""};
  Bind(noPictures);
  dc.Clear();
  EXPECT_FALSE(noPictures.DrawEmptyImage(dc, kClientW, kClientH));
  EXPECT_TRUE(dc.Calls().empty());
}

// Search results with the location column, a selected row and transfers, painted with the
// program's pictures and the view's font.
TEST_F(DrawListViewTest, Screenshot) {
  std::wstring programDir;
  ASSERT_TRUE(Untils::GetModuleDir(programDir));
  CDrawListView list{programDir};
  const plat::ui::Font viewFont(L"微软雅黑", 18);
  plat::ui::Image icon = drawntest::SolidImage(16, 16, plat::ui::RGB(70, 130, 200));
  CDrawBase::SetPictureHost([&icon](int code, const CacheItem*, const std::wstring&, plat::ui::Image** slot) {
    *slot = code == kPictureIconList ? &icon : nullptr;
  });
  Fill({{'d', L"季度报告", L"我的文档\\工作", 0, 0, L"20140521093045"},
        {'f', L"报告模板.docx", L"我的文档\\模板", 0, 0, L"20140520120000"},
        {'f', L"report-2014.pdf", L"我的文档\\工作\\2014", 150, 45, L"20140519080000"},
        {'f', L"old report.txt", L"备份", 250, 12, L"20140518170500"}});
  list.SetSearchMode(1, L"报告");
  list.SetColumnVisible(CDrawListView::kLocationColumn, true);
  list.SetViewData(&data);
  list.SetTextMeasure([&](plat::HWND, const std::wstring& text) {
    plat::ui::BufferDC measure(1, 1);
    measure.SelectFont(viewFont);
    return measure.GetTextExtent(text);
  });
  plat::ui::SIZE size;
  ASSERT_TRUE(list.Attach(view.GetSafeHwnd(), &size));
  list.SelectIndex(1);

  const int width = 960;  // wide enough for the state column
  plat::ui::BufferDC shot(width, kClientH, plat::ui::Color::FromRgb(plat::ui::RGB(255, 255, 255)));
  shot.SelectFont(viewFont);
  list.Paint(width, kClientH, 0, 0, shot);
  CDrawBase::SetPictureHost({});
  ASSERT_TRUE(shot.SavePng(plat::ui::ScreenshotDir() + "/doc-file-list.png"));
}

}  // namespace
}  // namespace file_view_test
