#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "DrawnTestSupport.h"
#include "mfcctrl/Controls/DUIScrollCtrl.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using namespace plat::ui;

// The colour of a skin pixel: red tells the cell's column, green its row; blue tells the
// thumb's slices (the first 5, the middle 3 and the last 5 pixels along the thumb).
COLORREF SkinColour(int column, int row, int along) {
  int blue = 100;
  if (column == 2 || column == 6) blue = along < 5 ? 50 : (along < 8 ? 150 : 250);
  return RGB(static_cast<plat::BYTE>(20 * column + 10), static_cast<plat::BYTE>(60 * row + 40), static_cast<plat::BYTE>(blue));
}

class ScrollDrawTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    QImage skin(91, 39, QImage::Format_RGB32);
    for (int y = 0; y < 39; ++y) {
      for (int x = 0; x < 91; ++x) {
        const int column = x / 13;
        const COLORREF c = SkinColour(column, y / 13, column == 6 ? x % 13 : y % 13);
        skin.setPixelColor(x, y, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
      }
    }
    ASSERT_TRUE(skin.save(QString::fromStdString(dir.File("scrollbar.bmp")), "BMP"));
    ASSERT_TRUE(owner.Make());
    bar.SetOwner(owner.GetSafeHwnd());
    bar.SetMax(1000);
    bar.SetPage(250);
  }
  void TearDown() override {
    owner.DestroyWindow();
    drawntest::DrawnTest::TearDown();
  }
  void ExpectAt(const BufferDC& dc, int x, int y, COLORREF colour) {
    EXPECT_TRUE(drawntest::Near(dc.GetPixel(x, y), colour)) << x << "," << y;
  }

  support::TempDir dir;
  support::ManualClock clock;
  support::FakeWindowTimers timers{clock};
  drawntest::RecordingWindow owner;
  CDUIScrollCtrl bar{timers};
};

// Arrows from their cells in the state row of the hot part; the thumb from its cell in
// three slices (5 pixels, the middle 3 stretched, 5 pixels); pressed on the thumb, its
// pressed row.
TEST_F(ScrollDrawTest, VerticalCells) {
  EXPECT_EQ(bar.LoadImage(plat::FromUtf8(dir.File("ScrollBar.bmp"))), 1);
  bar.SetRect(10, 10, 23, 236);
  bar.SetScrollPos(375);  // thumb over 98..148
  BufferDC dc(40, 250, Color{255, 0, 0, 0});
  bar.Draw(dc);
  ExpectAt(dc, 16, 12, SkinColour(0, 0, 0));
  ExpectAt(dc, 16, 230, SkinColour(1, 0, 0));
  ExpectAt(dc, 16, 50, RGB(255, 255, 255));
  ExpectAt(dc, 16, 98, SkinColour(2, 0, 0));
  ExpectAt(dc, 16, 102, SkinColour(2, 0, 0));
  ExpectAt(dc, 16, 103, SkinColour(2, 0, 5));
  ExpectAt(dc, 16, 142, SkinColour(2, 0, 5));
  ExpectAt(dc, 16, 143, SkinColour(2, 0, 8));
  ExpectAt(dc, 16, 147, SkinColour(2, 0, 8));
  ExpectAt(dc, 5, 100, RGB(0, 0, 0));

  bar.OnMouseMove(16, 230);
  bar.Draw(dc);
  ExpectAt(dc, 16, 230, SkinColour(1, 1, 0));
  ExpectAt(dc, 16, 12, SkinColour(0, 0, 0));

  bar.OnLButtonDown(16, 120);
  bar.Draw(dc);
  dc.SavePng(ScreenshotDir() + "/mfccontrols-scrollbar-vertical.png");
  ExpectAt(dc, 16, 120, SkinColour(2, 2, 5));
  ExpectAt(dc, 16, 230, SkinColour(1, 0, 0));
  bar.OnLButtonUp(16, 120);
}

// A horizontal bar takes the left and right arrow columns and slices its thumb along x.
TEST_F(ScrollDrawTest, HorizontalCells) {
  bar.LoadImage(plat::FromUtf8(dir.File("scrollbar.bmp")));
  bar.SetHorizontal(true);
  bar.SetRect(0, 0, 226, 13);
  bar.SetScrollPos(375);  // thumb over 88..138
  BufferDC dc(226, 13);
  bar.Draw(dc);
  dc.SavePng(ScreenshotDir() + "/mfccontrols-scrollbar-horizontal.png");
  ExpectAt(dc, 5, 6, SkinColour(4, 0, 0));
  ExpectAt(dc, 220, 6, SkinColour(5, 0, 0));
  ExpectAt(dc, 88, 6, SkinColour(6, 0, 0));
  ExpectAt(dc, 110, 6, SkinColour(6, 0, 5));
  ExpectAt(dc, 137, 6, SkinColour(6, 0, 8));
  ExpectAt(dc, 60, 6, RGB(255, 255, 255));
}

// Without a skin picture (missing file, or released) only the white background is drawn;
// an invisible bar draws nothing.
TEST_F(ScrollDrawTest, WithoutSkinOrHidden) {
  bar.SetRect(0, 0, 13, 226);
  BufferDC dc(13, 226, Color{255, 0, 0, 0});
  EXPECT_EQ(bar.LoadImage(plat::FromUtf8(dir.File("missing.bmp"))), 1);
  bar.Draw(dc);
  ExpectAt(dc, 6, 5, RGB(255, 255, 255));
  ExpectAt(dc, 6, 100, RGB(255, 255, 255));

  bar.LoadImage(plat::FromUtf8(dir.File("scrollbar.bmp")));
  bar.ReleaseImages();
  dc.Clear(Color{255, 0, 0, 0});
  bar.Draw(dc);
  ExpectAt(dc, 6, 5, RGB(255, 255, 255));

  bar.SetVisible(plat::FALSE);
  dc.Clear(Color{255, 0, 0, 0});
  bar.Draw(dc);
  ExpectAt(dc, 6, 5, RGB(0, 0, 0));
}

}  // namespace
