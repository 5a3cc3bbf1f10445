#include <gtest/gtest.h>

#include <cmath>

#include "DrawnTestSupport.h"
#include "mfcctrl/Draw/GradientDraw.h"
#include "plat/msg/Window.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/RecordingDC.h"
#include "plat/ui/Screenshot.h"

namespace {

using namespace plat::ui;

constexpr COLORREF kTop = RGB(0, 100, 255);
constexpr COLORREF kBottom = RGB(255, 0, 0);

// The colour of band i of kTop -> kBottom.
COLORREF BandColour(int i) {
  auto channel = [i](int from, int to) { return static_cast<plat::BYTE>(std::trunc(from + (to - from) * i / 255.0)); };
  return RGB(channel(0, 255), channel(100, 0), channel(255, 0));
}

// With 10 rows every row is one band: row k takes the first band whose end reaches k + 1,
// so row 0 is band 25 and not the pure top colour; the DC's background ends white.
TEST(GradientDrawTest, TenRowsTakeTheirBands) {
  BufferDC dc(12, 14, Color{255, 0, 255, 0});
  dc.SetBkColor(RGB(1, 2, 3));
  FillVerticalGradient(dc, {1, 2, 11, 12}, kTop, kBottom);
  EXPECT_EQ(dc.SetBkColor(0), RGB(255, 255, 255));
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(5, 2), RGB(25, 90, 230)));
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(5, 11), RGB(254, 0, 1)));
  for (int k = 0; k < 10; ++k) {
    const int band = static_cast<int>(std::ceil((k + 1) * 25.5)) - 1;
    EXPECT_TRUE(drawntest::Near(dc.GetPixel(1, 2 + k), BandColour(band))) << k;
    EXPECT_TRUE(drawntest::Near(dc.GetPixel(10, 2 + k), BandColour(band))) << k;
  }
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(0, 5), RGB(0, 255, 0)));
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(11, 5), RGB(0, 255, 0)));
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(5, 1), RGB(0, 255, 0)));
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(5, 12), RGB(0, 255, 0)));
}

// A tall rectangle takes 255 fills at most, the first starting at the top and the last
// reaching the bottom in the last band's colour.
TEST(GradientDrawTest, TallRectangleInAtMost255Fills) {
  for (int height : {255, 600, 1001}) {
    SCOPED_TRACE(height);
    RecordingDC dc;
    FillVerticalGradient(dc, {0, 0, 20, height}, kTop, kBottom);
    const auto fills = dc.CallsOf(DrawCall::Kind::Fill);
    ASSERT_EQ(fills.size(), 255u);
    EXPECT_EQ(fills.front().rect.top, 0);
    EXPECT_EQ(fills.front().color, Color::FromRgb(kTop));
    EXPECT_EQ(fills.back().rect.bottom, height);
    EXPECT_EQ(fills.back().color, Color::FromRgb(BandColour(254)));
    for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_EQ(fills[i].rect.top, fills[i - 1].rect.bottom) << i;
  }
}

class GradientWindowTest : public drawntest::DrawnTest {};

// The presets need a live window, then size the buffer and paint their two colours from
// the top row to the bottom row.
TEST_F(GradientWindowTest, PresetBitmaps) {
  drawntest::RecordingWindow window;
  ASSERT_TRUE(window.Make());
  const struct {
    const char* name;
    bool (*make)(plat::HWND, BufferDC&, int, int);
    COLORREF top, bottom;
  } cases[] = {
      {"transfer lists", CreateGradientBitmap, RGB(250, 253, 255), RGB(231, 241, 254)},
      {"header separator", CreateBlueGreyGradientBitmap, RGB(205, 218, 234), RGB(245, 245, 245)},
      {"header hover", CreatePaleBlueGradientBitmap, RGB(230, 240, 250), RGB(239, 243, 249)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BufferDC memory(1, 1);
    ASSERT_TRUE(c.make(window.GetSafeHwnd(), memory, 50, 510));
    EXPECT_EQ(memory.Width(), 50);
    EXPECT_EQ(memory.Height(), 510);
    EXPECT_TRUE(drawntest::Near(memory.GetPixel(0, 0), c.top));
    EXPECT_TRUE(drawntest::Near(memory.GetPixel(49, 509), c.bottom, 1));
    EXPECT_FALSE(c.make(nullptr, memory, 50, 20));
    EXPECT_FALSE(c.make(window.GetSafeHwnd(), memory, 0, 20));
    EXPECT_EQ(memory.Height(), 510);
  }
  BufferDC empty(0, 0);
  EXPECT_FALSE(PaintGradientBitmap(empty, 10, 10, kTop, kBottom));
}

// The panel: gradient inside, a blue border with corners cut by two pixels, white outside
// the cuts.
TEST(GradientDrawTest, GradientBackgroundPanel) {
  BufferDC memory(40, 30, Color{255, 0, 0, 0});
  ASSERT_TRUE(DrawGradientBackground(memory, 40, 30));
  memory.SavePng(ScreenshotDir() + "/mfcdraw-gradient-panel.png");
  constexpr COLORREF kBorder = RGB(125, 162, 205);
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  const struct {
    int x, y;
    COLORREF colour;
  } pixels[] = {
      {0, 0, kWhite},   {1, 0, kWhite},    {0, 1, kWhite},    {39, 0, kWhite},  {38, 0, kWhite},
      {39, 1, kWhite},  {0, 29, kWhite},   {1, 29, kWhite},   {0, 28, kWhite},  {39, 29, kWhite},
      {38, 29, kWhite}, {39, 28, kWhite},  {0, 2, kBorder},   {0, 15, kBorder}, {0, 26, kBorder},
      {2, 0, kBorder},  {20, 0, kBorder},  {37, 0, kBorder},  {39, 2, kBorder}, {39, 26, kBorder},
      {2, 29, kBorder}, {36, 29, kBorder}, {1, 1, kBorder},   {38, 28, kBorder},
  };
  for (const auto& p : pixels) {
    EXPECT_TRUE(drawntest::Near(memory.GetPixel(p.x, p.y), p.colour)) << p.x << "," << p.y;
  }
  EXPECT_TRUE(drawntest::Near(memory.GetPixel(20, 1), RGB(244, 250, 255), 3));
  EXPECT_TRUE(drawntest::Near(memory.GetPixel(20, 28), RGB(213, 232, 254), 3));
  BufferDC empty(0, 0);
  EXPECT_FALSE(DrawGradientBackground(empty, 40, 30));
}

}  // namespace
