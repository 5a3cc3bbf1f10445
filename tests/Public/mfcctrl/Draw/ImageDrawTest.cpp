#include <gtest/gtest.h>

#include <vector>

#include "DrawnTestSupport.h"
#include "mfcctrl/Draw/CImage.h"
#include "mfcctrl/Draw/GradientDraw.h"
#include "mfcctrl/Draw/ImageDraw.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/RecordingDC.h"
#include "plat/ui/Screenshot.h"

namespace {

using namespace plat::ui;
using drawntest::SolidImage;

struct Piece {
  RECT dst;
  RECT src;
};

void ExpectPieces(const RecordingDC& dc, const std::vector<Piece>& pieces) {
  const auto calls = dc.CallsOf(DrawCall::Kind::Image);
  ASSERT_EQ(calls.size(), pieces.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].rect, pieces[i].dst) << i;
    EXPECT_EQ(calls[i].source, pieces[i].src) << i;
  }
}

// A 9 x 9 picture: red 3-pixel corners, green edges, blue centre.
Image GridPicture() {
  CImage bitmap;
  bitmap.Create(9, 9, 32);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      const int border = (x < 3 || x >= 6) + (y < 3 || y >= 6);
      plat::BYTE* p = bitmap.GetPixelAddress(x, y);
      p[0] = border == 0 ? 255 : 0;
      p[1] = border == 1 ? 255 : 0;
      p[2] = border == 2 ? 255 : 0;
    }
  }
  return Image::FromBgra(9, 9, bitmap.GetBits(), bitmap.GetPitch(), false);
}

// A picture smaller than the rectangle both ways sits in the middle at its size; any other
// is scaled to the side that runs out first and centred along the other; an empty
// rectangle or a null picture draws nothing.
TEST(ImageDrawTest, FitCenteredGeometry) {
  const struct {
    const char* name;
    int w, h;
    RECT rect;
    std::vector<RECT> drawn;
  } cases[] = {
      {"64 is not below 64", 64, 64, {0, 0, 64, 100}, {{0, 18, 64, 82}}},
      {"small", 10, 10, {5, 5, 69, 105}, {{32, 50, 42, 60}}},
      {"wide", 200, 50, {0, 0, 100, 100}, {{0, 37, 100, 62}}},
      {"tall", 50, 200, {10, 0, 110, 100}, {{47, 0, 72, 100}}},
      {"same ratio", 300, 150, {0, 0, 100, 50}, {{0, 0, 100, 50}}},
      {"empty rectangle", 10, 10, {0, 0, 0, 50}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDC dc;
    DrawImageFitCentered(c.rect, SolidImage(c.w, c.h, RGB(0, 0, 255)), dc);
    const auto calls = dc.CallsOf(DrawCall::Kind::Image);
    ASSERT_EQ(calls.size(), c.drawn.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].rect, c.drawn[i]);
      EXPECT_EQ(calls[i].source, (RECT{0, 0, c.w, c.h}));
    }
  }
  RecordingDC dc;
  DrawImageFitCentered({0, 0, 50, 50}, Image(), dc);
  EXPECT_TRUE(dc.Calls().empty());
}

// A wide picture fitted into a square leaves white bands above and below.
TEST(ImageDrawTest, FitCenteredPixels) {
  BufferDC dc(40, 40, Color{255, 255, 255, 255});
  DrawImageFitCentered({0, 0, 40, 40}, SolidImage(80, 40, RGB(0, 0, 255)), dc);
  dc.SavePng(ScreenshotDir() + "/mfcdraw-fit.png");
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(20, 9), RGB(255, 255, 255)));
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(20, 10), RGB(0, 0, 255)));
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(20, 29), RGB(0, 0, 255)));
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(20, 30), RGB(255, 255, 255)));
}

// Corners keep their size, edges stretch along one axis, the centre both ways; the skip
// flag leaves the centre out.
TEST(ImageDrawTest, NineGridGeometry) {
  const Image image = SolidImage(20, 10, RGB(0, 0, 255));
  const std::vector<Piece> corners{
      {{5, 7, 9, 9}, {0, 0, 4, 2}},        {{100, 7, 105, 9}, {15, 0, 20, 2}},
      {{5, 37, 9, 40}, {0, 7, 4, 10}},     {{100, 37, 105, 40}, {15, 7, 20, 10}},
      {{9, 7, 100, 9}, {4, 0, 15, 2}},     {{9, 37, 100, 40}, {4, 7, 15, 10}},
      {{5, 9, 9, 37}, {0, 2, 4, 7}},       {{100, 9, 105, 37}, {15, 2, 20, 7}},
  };
  RecordingDC dc;
  DrawImageNineGrid(image, dc, {5, 7, 105, 40}, 4, 2, 5, 3, true);
  ExpectPieces(dc, corners);

  dc.Clear();
  DrawImageNineGrid(image, dc, {5, 7, 105, 40}, 4, 2, 5, 3, false);
  auto all = corners;
  all.push_back({{9, 9, 100, 37}, {4, 2, 15, 7}});
  ExpectPieces(dc, all);
}

// Drawn into pixels: corners stay red at their size, edges green, the centre blue, or
// untouched when skipped.
TEST(ImageDrawTest, NineGridPixels) {
  const Image grid = GridPicture();
  ASSERT_FALSE(grid.IsNull());
  for (bool skip : {false, true}) {
    BufferDC dc(30, 20, Color{255, 255, 255, 255});
    DrawImageNineGrid(grid, dc, {0, 0, 30, 20}, 3, 3, 3, 3, skip);
    dc.SavePng(ScreenshotDir() + (skip ? "/mfcdraw-nine-grid-hollow.png" : "/mfcdraw-nine-grid.png"));
    for (const POINT corner : {POINT{0, 0}, POINT{2, 2}, POINT{27, 0}, POINT{29, 19}, POINT{0, 17}}) {
      EXPECT_TRUE(drawntest::Near(dc.GetPixel(corner.x, corner.y), RGB(255, 0, 0))) << corner.x << "," << corner.y;
    }
    for (const POINT edge : {POINT{3, 0}, POINT{26, 2}, POINT{0, 3}, POINT{29, 16}, POINT{15, 19}}) {
      EXPECT_TRUE(drawntest::Near(dc.GetPixel(edge.x, edge.y), RGB(0, 255, 0))) << edge.x << "," << edge.y;
    }
    const COLORREF centre = skip ? RGB(255, 255, 255) : RGB(0, 0, 255);
    EXPECT_TRUE(drawntest::Near(dc.GetPixel(3, 3), centre));
    EXPECT_TRUE(drawntest::Near(dc.GetPixel(26, 16), centre));
  }
}

// The left cap, then for widths above 12 the right cap at the end and the middle
// stretched; at 12 or less the two caps side by side; no strip, no bar.
TEST(ImageDrawTest, CapBar) {
  CImage strip;
  ASSERT_TRUE(strip.Create(81, 6, 32, true));
  const struct {
    int width;
    std::vector<Piece> pieces;
  } cases[] = {
      {40, {{{10, 20, 16, 26}, {0, 0, 6, 6}}, {{44, 20, 50, 26}, {75, 0, 81, 6}}, {{16, 20, 44, 26}, {6, 0, 75, 6}}}},
      {12, {{{10, 20, 16, 26}, {0, 0, 6, 6}}, {{16, 20, 22, 26}, {75, 0, 81, 6}}}},
      {13, {{{10, 20, 16, 26}, {0, 0, 6, 6}}, {{17, 20, 23, 26}, {75, 0, 81, 6}}, {{16, 20, 17, 26}, {6, 0, 75, 6}}}},
      {4, {{{10, 20, 16, 26}, {0, 0, 6, 6}}, {{16, 20, 22, 26}, {75, 0, 81, 6}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    RecordingDC dc;
    EXPECT_TRUE(DrawCapBar(strip, dc, 10, 20, c.width, 81));
    ExpectPieces(dc, c.pieces);
  }
  RecordingDC dc;
  EXPECT_FALSE(DrawCapBar(CImage(), dc, 10, 20, 40, 81));
  EXPECT_TRUE(dc.Calls().empty());
}

}  // namespace
