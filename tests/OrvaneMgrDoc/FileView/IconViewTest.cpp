#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FileView/CDrawIconView.h"
#include "FileViewFixture.h"
#include "Untils/Untils.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Font.h"
#include "plat/ui/Screenshot.h"

namespace file_view_test {
namespace {

// The icon view with a fixed 16-pixel line and no thumbnails.
class TestIconView : public CDrawIconView {
 public:
  using CDrawIconView::CDrawIconView;

 protected:
  int MeasureLineHeight(plat::HWND) override { return 16; }
  std::wstring ThumbnailFolder() const override { return {}; }
};

class IconViewTest : public FileViewFixture {
 protected:
  void Attach(CDrawIconView& icons) {
    icons.SetViewData(&data);
    plat::ui::SIZE size;
    ASSERT_TRUE(icons.Attach(view.GetSafeHwnd(), &size));
  }
  static RECT Centred(const PictureSpec& p) {
    return {(kClientW - p.width) / 2, (kClientH - p.height) / 2, (kClientW + p.width) / 2, (kClientH + p.height) / 2};
  }

  CImageCache images{clock};
};

// An empty folder shows its picture and, with the upload tile, the upload hint at (60, 65);
// search results and categories show the empty search result.
TEST_F(IconViewTest, EmptyViewPictures) {
  Fill({});
  const RECT hint{60, 65, 60 + kEmptyDetail.width, 65 + kEmptyDetail.height};
  const struct {
    int search;
    int locationFlag;
    int uploadTile;
    PictureSpec picture;
  } cases[] = {{0, 0, 1, kEmptyFolder},
               {0, 0, 0, kEmptyFolder},
               {1, 0, 0, kEmptySearch},
               {0, 1, 0, kEmptySearch},
               {1, 0, 1, kEmptySearch}};
  for (const auto& c : cases) {
    TestIconView icons{images, clock, ProgramDir()};
    icons.SetSearchMode(c.search, L"x");
    icons.SetLocationColumn(c.locationFlag);
    icons.SetUploadTile(c.uploadTile);
    Attach(icons);
    dc.Clear();
    EXPECT_TRUE(icons.DrawEmptyImage(dc, kClientW, kClientH));
    EXPECT_EQ(PlacesOf(c.picture), (std::vector<RECT>{Centred(c.picture)})) << c.search << c.locationFlag;
    EXPECT_EQ(PlacesOf(kEmptyDetail), c.uploadTile != 0 ? std::vector<RECT>{hint} : std::vector<RECT>{})
        << c.search << c.locationFlag;
  }

  // A plain empty folder painted: the upload tile in the first slot, the picture, the hint.
  TestIconView icons{images, clock, ProgramDir()};
  EXPECT_EQ(icons.GetUploadTile(), 1);
  EXPECT_EQ(icons.GetShowTransfer(), 1);
  Attach(icons);
  Paint(icons);
  EXPECT_EQ(PlacesOf(kEmptyFolder), (std::vector<RECT>{Centred(kEmptyFolder)}));
  EXPECT_EQ(PlacesOf(kEmptyDetail), (std::vector<RECT>{hint}));
  EXPECT_EQ(Texts().size(), 0u) << "the first slot's tile has no label";

  // Without pictures nothing is drawn but the view still counts as drawn.
  TestIconView bare{images, clock, L""};
  Attach(bare);
  dc.Clear();
  EXPECT_TRUE(bare.DrawEmptyImage(dc, kClientW, kClientH));
  EXPECT_TRUE(dc.CallsOf(DrawCall::Kind::Image).empty());
}

// Items do not show the empty pictures.
TEST_F(IconViewTest, ItemsHideEmptyPictures) {
  Fill({{'f', L"a.txt"}, {'d', L"photos"}});
  TestIconView icons{images, clock, ProgramDir()};
  Attach(icons);
  Paint(icons);
  EXPECT_TRUE(PlacesOf(kEmptyFolder).empty());
  EXPECT_TRUE(PlacesOf(kEmptyDetail).empty());
  EXPECT_TRUE(Drew(L"a.txt"));
  EXPECT_TRUE(Drew(L"photos"));
}

// A grid with tiles, a selected one, one in transfer and the upload tile, and an empty
// folder with the upload hint, with the program's pictures and the view's font.
TEST_F(IconViewTest, Screenshots) {
  std::wstring programDir;
  ASSERT_TRUE(Untils::GetModuleDir(programDir));
  const plat::ui::Font viewFont(L"微软雅黑", 18);
  plat::ui::Image icon = drawntest::SolidImage(48, 48, plat::ui::RGB(70, 130, 200));
  std::map<std::wstring, plat::ui::Image> skin;  // stand-ins for the skin's pictures
  skin[L"IconMouseSelected"] = drawntest::SolidImage(40, 40, plat::ui::RGB(234, 221, 245));
  skin[L"IconUpLoad_n"] = drawntest::SolidImage(48, 48, plat::ui::RGB(200, 200, 200));
  skin[L"IConProgressBgImg"] = drawntest::SolidImage(81, 6, plat::ui::RGB(220, 220, 220));
  skin[L"IConProgressForeImg"] = drawntest::SolidImage(63, 6, plat::ui::RGB(46, 158, 79));
  skin[L"UpStateLogoObj"] = drawntest::SolidImage(16, 16, plat::ui::RGB(108, 0, 182));
  CDrawBase::SetPictureHost([&icon, &skin](int code, const CacheItem*, const std::wstring& name,
                                           plat::ui::Image** slot) {
    const auto found = skin.find(name);
    *slot = code == kPictureIconTile ? &icon : code == kPictureNamed && found != skin.end() ? &found->second : nullptr;
  });
  const struct {
    std::vector<Row> rows;
    const char* file;
  } shots[] = {
      {{{'d', L"项目资料"}, {'f', L"年度报告.docx"}, {'f', L"holiday.jpg", L"", 150, 45}, {'f', L"notes.txt"}},
       "/doc-icon-view.png"},
      {{}, "/doc-icon-view-empty.png"},
  };
  for (const auto& s : shots) {
    Fill(s.rows);
    CDrawIconView icons{images, clock, programDir};
    Attach(icons);
    if (!s.rows.empty()) icons.SelectIndex(1);
    plat::ui::BufferDC shot(kClientW, kClientH, plat::ui::Color::FromRgb(plat::ui::RGB(255, 255, 255)));
    shot.SelectFont(viewFont);
    icons.Paint(kClientW, kClientH, 0, 0, shot);
    EXPECT_TRUE(shot.SavePng(plat::ui::ScreenshotDir() + s.file));
  }
  CDrawBase::SetPictureHost({});
}

}  // namespace
}  // namespace file_view_test
