#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileView/COutLinkDrawListView.h"
#include "FileViewFixture.h"
#include "Untils/Untils.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Font.h"
#include "plat/ui/Screenshot.h"

namespace file_view_test {
namespace {

using OutLinkListViewTest = FileViewFixture;

// Counts and share time each in their own cell after the 210-pixel name cell (cells 125
// wide, right edges a half line inside); the time without seconds, a short stamp as it is.
TEST_F(OutLinkListViewTest, LinkRows) {
  Fill({{'l', L"holiday.jpg", L"", 0, 0, L"20140521093045", {12, 3, 0}},
        {'l', L"notes", L"", 0, 0, L"2014052", {1, 1, 1}},
        {'f', L"stray.txt"}});
  COutLinkDrawListView links{ProgramDir()};
  Bind(links);
  EXPECT_EQ(links.GetViewKind(), 5);
  Paint(links);
  const int top = kHeader;
  const int bottom = kHeader + kRow;
  const struct {
    std::wstring text;
    RECT bounds;
  } cells[] = {
      {L"12", {220, top, 335, bottom}},
      {L"3", {345, top, 460, bottom}},
      {L"0", {470, top, 585, bottom}},
      {L"2014/05/21 09:30", {595, top, 710, bottom}},
      {L"2014052", {595, bottom, 710, bottom + kRow}},
  };
  for (const auto& c : cells) {
    const DrawCall call = TextOf(c.text);
    EXPECT_EQ(call.text.bounds, c.bounds);
    EXPECT_EQ(call.color.ToRgb(), COutLinkDrawListView::kDetailColour);
  }
  EXPECT_EQ(TextOf(L"holiday.jpg").color.ToRgb(), plat::ui::RGB(0, 0, 0));
  EXPECT_FALSE(Drew(L"stray.txt"));  // not a share link
  std::vector<std::wstring> titles;
  for (const DrawCall& call : Texts()) {
    if (call.text.bounds.top == 0) titles.push_back(call.text.text);
  }
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"文件名", L"浏览次数", L"下载次数", L"转存次数", L"分享时间"}));
}

// The copied notice stays at ((w - 210) / 2, h - 60) over the list, empty or not, at every
// paint until the flag is cleared.
TEST_F(OutLinkListViewTest, LinkCopiedNoticeUntilCleared) {
  const RECT notice{(kClientW - 210) / 2, kClientH - 60, (kClientW - 210) / 2 + kLinkCopied.width,
                    kClientH - 60 + kLinkCopied.height};
  for (const bool empty : {false, true}) {
    if (empty) {
      Fill({});
    } else {
      Fill({{'l', L"a"}, {'l', L"b"}});
    }
    COutLinkDrawListView links{ProgramDir()};
    Bind(links);
    Paint(links);
    EXPECT_TRUE(PlacesOf(kLinkCopied).empty());
    links.SetLinkCopied(1);
    for (int paint = 0; paint < 2; ++paint) {
      Paint(links);
      EXPECT_EQ(PlacesOf(kLinkCopied), (std::vector<RECT>{notice})) << empty;
      EXPECT_EQ(dc.Calls().back().kind, DrawCall::Kind::Image) << "drawn last";
    }
    links.SetLinkCopied(0);
    Paint(links);
    EXPECT_TRUE(PlacesOf(kLinkCopied).empty());
  }
}

// No links: the empty link picture centred; true even when the picture is missing.
TEST_F(OutLinkListViewTest, EmptyLinkList) {
  Fill({});
  COutLinkDrawListView links{ProgramDir()};
  Bind(links);
  Paint(links);
  const RECT centred{(kClientW - kEmptyLinks.width) / 2, (kClientH - kEmptyLinks.height) / 2,
                     (kClientW + kEmptyLinks.width) / 2, (kClientH + kEmptyLinks.height) / 2};
  EXPECT_EQ(PlacesOf(kEmptyLinks), (std::vector<RECT>{centred}));

  COutLinkDrawListView noPictures{L""};
  Bind(noPictures);
  dc.Clear();
  EXPECT_TRUE(noPictures.DrawEmptyImage(dc, kClientW, kClientH));
  EXPECT_TRUE(dc.Calls().empty());
}

// A share-link list with a selected link and the copied notice, with the program's pictures.
TEST_F(OutLinkListViewTest, Screenshot) {
  std::wstring programDir;
  ASSERT_TRUE(Untils::GetModuleDir(programDir));
  COutLinkDrawListView links{programDir};
  const plat::ui::Font viewFont(L"微软雅黑", 18);
  plat::ui::Image icon = drawntest::SolidImage(16, 16, plat::ui::RGB(70, 130, 200));
  CDrawBase::SetPictureHost([&icon](int code, const CacheItem*, const std::wstring&, plat::ui::Image** slot) {
    *slot = code == kPictureIconList ? &icon : nullptr;
  });
  Fill({{'l', L"毕业照片", L"", 0, 0, L"20140521093045", {128, 45, 6}},
        {'l', L"年度报告.docx", L"", 0, 0, L"20140430181500", {17, 9, 2}},
        {'l', L"trip.mp4", L"", 0, 0, L"20140301074000", {3, 0, 0}}});
  links.SetViewData(&data);
  links.SetTextMeasure([&](plat::HWND, const std::wstring& text) {
    plat::ui::BufferDC measure(1, 1);
    measure.SelectFont(viewFont);
    return measure.GetTextExtent(text);
  });
  plat::ui::SIZE size;
  ASSERT_TRUE(links.Attach(view.GetSafeHwnd(), &size));
  links.SelectIndex(0);
  links.SetLinkCopied(1);

  plat::ui::BufferDC shot(kClientW, kClientH, plat::ui::Color::FromRgb(plat::ui::RGB(255, 255, 255)));
  shot.SelectFont(viewFont);
  links.Paint(kClientW, kClientH, 0, 0, shot);
  CDrawBase::SetPictureHost({});
  ASSERT_TRUE(shot.SavePng(plat::ui::ScreenshotDir() + "/doc-share-links.png"));
  // The notice's green shows in the middle of the bottom.
  EXPECT_TRUE(
      drawntest::Near(shot.GetPixel(kClientW / 2 - 80, kClientH - 60 + 18), plat::ui::RGB(0x2E, 0x9E, 0x4F), 8));
}

}  // namespace
}  // namespace file_view_test
