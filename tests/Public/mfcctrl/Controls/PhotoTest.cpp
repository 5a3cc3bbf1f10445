#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "DrawnTestSupport.h"
#include "PhotoTestSupport.h"
#include "mfcctrl/Controls/DUIPhoto.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/RecordingDC.h"
#include "support/TempHome.h"

namespace {

using namespace plat::ui;

constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 230);

std::pair<int, int> Pair(plat::POINT p) { return {p.x, p.y}; }

class PhotoTest : public drawntest::DrawnTest {
 protected:
  // A w x h picture (left half red, right half blue) loaded into a box of the given size
  // at (0, 0).
  void Load(int w, int h, int boxWidth = 800, int boxHeight = 500) {
    photo.SetRect(0, 0, boxWidth, boxHeight);
    const std::string path = dir.File("p" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    phototest::WriteHalves(path, w, h, kRed, kBlue);
    ASSERT_TRUE(photo.LoadImage(plat::FromUtf8(path)));
  }
  void Wheel(int delta, int times = 1) {
    for (int i = 0; i < times; ++i) photo.OnMouseWheel(delta, 400, 250);
  }
  // The one picture call of a drawing.
  DrawCall Drawn() {
    RecordingDC dc;
    photo.Draw(dc);
    const auto images = dc.CallsOf(DrawCall::Kind::Image);
    EXPECT_EQ(images.size(), 1u);
    return images.empty() ? DrawCall{} : images[0];
  }

  support::TempDir dir;
  CDUIPhoto photo;
};

struct FitCase {
  const char* name;
  int w, h, boxWidth, boxHeight;
  int zoom;
  int scaledWidth, scaledHeight;
  bool pannable;
};

// The fit zoom: 100 % for a picture that fits, else the whole percentage that fits the
// tighter side; a picture far larger than its box gets 1 %, never 0.
TEST_F(PhotoTest, FitZoom) {
  const FitCase cases[] = {
      {"taller than the box's shape", 1600, 1200, 800, 500, 41, 656, 492, false},
      {"wider than the box's shape", 1000, 400, 800, 500, 80, 800, 320, false},
      {"smaller than the box", 400, 300, 800, 500, 100, 400, 300, false},
      {"fit would be 0", 10, 20000, 100, 100, 1, 0, 200, true},
      {"box without size", 40, 40, 0, 0, 1, 0, 0, false},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.w, c.h, c.boxWidth, c.boxHeight);
    EXPECT_EQ(photo.GetFitZoom(), c.zoom);
    EXPECT_EQ(photo.GetZoom(), c.zoom);
    EXPECT_EQ(photo.GetScaledSize(), (SIZE{c.scaledWidth, c.scaledHeight}));
    EXPECT_EQ(photo.IsPannable() != 0, c.pannable);
  }
}

// A picture that is not pannable is drawn whole, centred in the box.
TEST_F(PhotoTest, DrawnCentred) {
  Load(400, 300);
  photo.SetRect(10, 20, 810, 520);
  const DrawCall call = Drawn();
  EXPECT_EQ(call.rect, (RECT{210, 120, 610, 420}));
  EXPECT_EQ(call.source, (RECT{0, 0, 400, 300}));
  EXPECT_EQ(photo.GetVisiblePart(), call.rect);
}

// Each wheel step is 10 % of the zoom, cut to whole percent and kept within 20 .. 1500; a
// picture far larger than the box steps from its fit zoom of 1 % without dividing by 0.
TEST_F(PhotoTest, WheelSteps) {
  Load(1600, 1200);
  Wheel(120);
  EXPECT_EQ(photo.GetZoom(), 45);
  Load(1600, 1200);
  Wheel(-120);
  EXPECT_EQ(photo.GetZoom(), 36);

  Load(100, 100);
  Wheel(120, 28);
  EXPECT_EQ(photo.GetZoom(), 1400);
  Wheel(120);
  EXPECT_EQ(photo.GetZoom(), 1500);  // 1540
  Wheel(120);
  EXPECT_EQ(photo.GetZoom(), 1500);

  Load(100, 100);
  Wheel(-120, 13);
  EXPECT_EQ(photo.GetZoom(), 22);
  Wheel(-120);
  EXPECT_EQ(photo.GetZoom(), 20);  // 19
  Wheel(-120);
  EXPECT_EQ(photo.GetZoom(), 20);

  Load(10, 20000, 100, 100);
  Wheel(-120);
  EXPECT_EQ(photo.GetZoom(), 20);
  EXPECT_EQ(photo.GetScaledSize(), (SIZE{2, 4000}));
}

// Zooming keeps the picture point at the box's centre in place: a picture that just grew
// larger than the box is centred, and further steps zoom around the centre.
TEST_F(PhotoTest, WheelZoomsAroundTheCentre) {
  Load(1600, 1200);
  Drawn();
  Wheel(120);  // 45 %: 720 x 540, taller than the box
  ASSERT_TRUE(photo.IsPannable());
  EXPECT_EQ(Pair(photo.GetOrigin()), std::make_pair(40, -20));
  for (int step = 0; step < 6; ++step) {
    Wheel(120);
    const double f = photo.GetZoom() / 100.0;
    // The picture's own centre (800, 600) stays at the box's centre (400, 250).
    EXPECT_NEAR(photo.GetOrigin().x + 800 * f, 400, 2.0) << photo.GetZoom();
    EXPECT_NEAR(photo.GetOrigin().y + 600 * f, 250, 2.0) << photo.GetZoom();
  }
}

// Dragging a pannable picture moves it, but never so far that the box shows an edge: a
// drag towards the start stops at the box's start, one towards the end one pixel beyond
// the box's end; the release keeps the pan. The drawn part is the matching part of the
// picture.
TEST_F(PhotoTest, PanStaysOverTheBox) {
  Load(1000, 1000, 400, 300);  // fit 30 %
  Wheel(120, 5);               // 46 %: 460 x 460
  ASSERT_TRUE(photo.IsPannable());
  const plat::POINT start = photo.GetOrigin();  // centred: about (-30, -80)
  EXPECT_NEAR(start.x, -30, 1);
  EXPECT_NEAR(start.y, -80, 1);

  photo.OnLButtonDown(200, 150);
  photo.OnMouseMove(210, 160);
  EXPECT_EQ(Pair(photo.GetDragOffset()), std::make_pair(10, 10));
  photo.OnMouseMove(1200, 1150);
  EXPECT_EQ(Pair(photo.GetDragOffset()), std::make_pair(-start.x, -start.y));
  const DrawCall call = Drawn();
  EXPECT_EQ(call.rect, (RECT{0, 0, 400, 300}));
  EXPECT_EQ(call.source, (RECT{0, 0, 869, 652}));
  photo.OnLButtonUp(1200, 1150);
  EXPECT_EQ(Pair(photo.GetOrigin()), std::make_pair(0, 0));
  EXPECT_EQ(Pair(photo.GetDragOffset()), std::make_pair(0, 0));

  photo.OnLButtonDown(200, 150);
  photo.OnMouseMove(-2000, -2000);
  photo.OnLButtonUp(-2000, -2000);
  EXPECT_EQ(Pair(photo.GetOrigin()), std::make_pair(400 - 460 + 1, 300 - 460 + 1));
}

// A picture that fits ignores drags.
TEST_F(PhotoTest, FittingPictureDoesNotPan) {
  Load(400, 300);
  const RECT before = Drawn().rect;
  photo.OnLButtonDown(400, 250);
  photo.OnMouseMove(500, 300);
  photo.OnLButtonUp(500, 300);
  EXPECT_EQ(Pair(photo.GetDragOffset()), std::make_pair(0, 0));
  EXPECT_EQ(Drawn().rect, before);
}

// Turning goes back to the fit zoom of the turned picture; 90 turns a quarter
// counter-clockwise (the right half comes to the top), -90 a quarter clockwise.
TEST_F(PhotoTest, RotateTurnsAndFits) {
  Load(1600, 1200);
  Wheel(120, 3);
  photo.Rotate(90);
  EXPECT_EQ(photo.GetPictureSize(), (SIZE{1200, 1600}));
  EXPECT_EQ(photo.GetZoom(), 31);
  EXPECT_EQ(photo.GetFitZoom(), 31);

  for (int angle : {90, -90, 270, 450}) {
    SCOPED_TRACE(angle);
    Load(40, 20, 100, 100);
    photo.Rotate(angle);
    ASSERT_EQ(photo.GetPictureSize(), (SIZE{20, 40}));
    BufferDC dc(100, 100, Color{255, 255, 255, 255});
    photo.Draw(dc);
    const bool counterClockwise = angle == 90 || angle == 450;
    EXPECT_TRUE(drawntest::Near(dc.GetPixel(50, 35), counterClockwise ? kBlue : kRed, 8));
    EXPECT_TRUE(drawntest::Near(dc.GetPixel(50, 65), counterClockwise ? kRed : kBlue, 8));
  }
}

// An empty path empties the box; a file that cannot be read keeps the picture shown; one
// that is no picture shows the grey message, which stays until the host clears it and
// meanwhile stops zooming and turning.
TEST_F(PhotoTest, LoadFailures) {
  Load(400, 300);
  EXPECT_FALSE(photo.LoadImage(L""));
  EXPECT_TRUE(photo.IsEmpty());
  RecordingDC empty;
  photo.Draw(empty);
  EXPECT_TRUE(empty.Calls().empty());

  Load(400, 300);
  EXPECT_FALSE(photo.LoadImage(plat::FromUtf8(dir.File("missing.png"))));
  EXPECT_EQ(Drawn().rect, (RECT{200, 100, 600, 400}));
  photo.Rotate(90);  // the picture itself is gone: nothing to turn
  EXPECT_EQ(photo.GetPictureSize(), (SIZE{400, 300}));

  phototest::WriteGarbage(dir.File("garbage.png"));
  EXPECT_FALSE(photo.LoadImage(plat::FromUtf8(dir.File("garbage.png"))));
  EXPECT_TRUE(photo.IsMessageShown());
  RecordingDC dc;
  photo.Draw(dc);
  ASSERT_EQ(dc.Calls().size(), 1u);
  const DrawCall& text = dc.Calls()[0];
  EXPECT_EQ(text.text.text, L"图片加载失败");
  EXPECT_EQ(text.text.bounds, (RECT{0, 20, 800, 500}));
  EXPECT_EQ(text.text.font, Font(L"微软雅黑", -14));
  EXPECT_EQ(text.color.ToRgb(), RGB(0x99, 0x99, 0x99));

  const std::string good = dir.File("good.png");
  phototest::WriteHalves(good, 400, 300, kRed, kBlue);
  EXPECT_TRUE(photo.LoadImage(plat::FromUtf8(good)));
  EXPECT_TRUE(photo.IsMessageShown());
  Wheel(120);
  photo.Rotate(90);
  EXPECT_EQ(photo.GetZoom(), 100);
  EXPECT_EQ(photo.GetPictureSize(), (SIZE{400, 300}));
  photo.SetMessage(0, L"");
  EXPECT_EQ(Drawn().rect, (RECT{200, 100, 600, 400}));
}

}  // namespace
