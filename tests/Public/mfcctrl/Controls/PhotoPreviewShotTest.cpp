#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DrawnTestSupport.h"
#include "PhotoTestSupport.h"
#include "mfcctrl/Controls/DUIPhoto.h"
#include "mfcctrl/Controls/DUIThumbList.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowStyles.h"
#include "support/TempHome.h"

namespace {

using namespace plat::ui;

// A preview window of 800 x 600: the picture box over the strip, on a dark background.
class PreviewWindow : public Window {
 public:
  CDUIPhoto photo;
  CDUIThumbList strip;

 protected:
  void OnPaint(DC& dc) override {
    dc.FillSolidRect(RECT{0, 0, 800, 600}, RGB(40, 40, 40));
    photo.Draw(dc);
    strip.Draw(dc);
  }
};

// The picture fitted above a strip of eleven cells with the fifth photo selected in the
// middle; photos without a thumbnail file show the stand-in picture.
TEST(PhotoPreviewShotTest, PictureAndStrip) {
  support::TempDir dir;
  PreviewWindow window;
  ASSERT_TRUE(window.CreateEx(0, L"Preview", L"preview", WS_POPUP, RECT{0, 0, 800, 600}, nullptr));
  window.photo.SetOwner(window.GetSafeHwnd());
  window.photo.SetRect(0, 0, 800, 500);
  window.strip.SetOwner(window.GetSafeHwnd());
  window.strip.SetRect(7, 515, 793, 581);
  window.strip.SetThumbFolder(plat::FromUtf8(dir.Path()) + L"/");

  const std::string picture = dir.File("photo.png");
  phototest::WriteHalves(picture, 1600, 1200, RGB(70, 130, 180), RGB(240, 200, 80));
  ASSERT_TRUE(window.photo.LoadImage(plat::FromUtf8(picture)));
  for (int i = 0; i < 9; ++i) {
    auto item = std::make_unique<PhotoItem>();
    item->key = L"p" + std::to_wstring(i);
    if (i % 3 != 2) {
      phototest::WriteHalves(dir.File("p" + std::to_string(i) + ".jpg"), 96, 64, RGB(30 * i, 160, 200 - 20 * i),
                             RGB(250, 120 + 10 * i, 60));
    }
    window.strip.AddItem(std::move(item));
  }
  ASSERT_TRUE(window.strip.SetCurSel(4));

  BufferDC shot(1, 1);
  ASSERT_TRUE(RenderWindow(window.GetSafeHwnd(), shot));
  SaveWindowPng(window.GetSafeHwnd(), ScreenshotDir() + "/mfccontrols-photo-preview.png");
  EXPECT_TRUE(drawntest::Near(shot.GetPixel(200, 250), RGB(70, 130, 180), 4));
  EXPECT_TRUE(drawntest::Near(shot.GetPixel(600, 250), RGB(240, 200, 80), 4));
  EXPECT_TRUE(drawntest::Near(shot.GetPixel(40, 250), RGB(40, 40, 40)));  // beside the fitted picture
  const int selectedLeft = 7 + 5 * 66;
  EXPECT_TRUE(drawntest::Near(shot.GetPixel(selectedLeft, 540), RGB(255, 255, 255)));
  window.DestroyWindow();
}

}  // namespace
