#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "DrawnTestSupport.h"
#include "mfcctrl/Draw/BitmapOps.h"
#include "mfcctrl/Draw/CImage.h"
#include "plat/ui/BufferDC.h"

namespace {

using plat::BYTE;
using plat::ui::RGB;

// A one-row 32-bit bitmap of the given blue, green, red, alpha pixels.
void FillRow(CImage& bitmap, std::initializer_list<std::array<BYTE, 4>> pixels, bool alpha) {
  ASSERT_TRUE(bitmap.Create(static_cast<int>(pixels.size()), 1, 32, alpha));
  BYTE* p = bitmap.GetBits();
  for (const auto& px : pixels) {
    std::copy(px.begin(), px.end(), p);
    p += 4;
  }
}

std::array<BYTE, 4> PixelAt(CImage& bitmap, int x) {
  const BYTE* p = bitmap.GetPixelAddress(x, 0);
  return {p[0], p[1], p[2], p[3]};
}

// Rows are padded to 4 bytes; small depths get a colour table of 2^bits entries; a bad
// size or depth leaves no bitmap.
TEST(CImageTest, CreateShapes) {
  const struct {
    int width, bpp, pitch, colours;
  } cases[] = {{3, 24, 12, 0}, {3, 32, 12, 0}, {5, 8, 8, 256}, {9, 1, 4, 2}, {9, 4, 8, 16}};
  for (const auto& c : cases) {
    CImage bitmap;
    ASSERT_TRUE(bitmap.Create(c.width, 2, c.bpp)) << c.bpp;
    EXPECT_EQ(bitmap.GetPitch(), c.pitch) << c.bpp;
    EXPECT_EQ(bitmap.GetColorTable().size(), static_cast<std::size_t>(c.colours)) << c.bpp;
  }
  CImage bitmap;
  EXPECT_FALSE(bitmap.Create(0, 2, 32));
  EXPECT_FALSE(bitmap.Create(2, 2, 16));
  EXPECT_TRUE(bitmap.IsNull());
  EXPECT_EQ(bitmap.GetBits(), nullptr);
}

// A bitmap with the alpha flag blends its premultiplied pixels; one without is drawn opaque
// whatever its alpha bytes say; changes made after a draw show in the next one.
TEST(CImageTest, DrawsBlendedOrOpaque) {
  CImage blended;
  FillRow(blended, {{0, 0, 128, 128}}, true);
  CImage opaque;
  FillRow(opaque, {{0, 0, 200, 0}}, false);
  plat::ui::BufferDC dc(4, 1, plat::ui::Color{255, 255, 255, 255});
  blended.Draw(dc, 0, 0);
  opaque.Draw(dc, 1, 0);
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(0, 0), RGB(255, 127, 127), 1));
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(1, 0), RGB(200, 0, 0)));

  opaque.GetBits()[1] = 90;
  opaque.Draw(dc, 2, 0);
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(2, 0), RGB(200, 90, 0)));
}

// Colours are multiplied by alpha with integer division; alpha stays.
TEST(BitmapOpsTest, PremultiplyAlpha) {
  CImage bitmap;
  FillRow(bitmap, {{255, 100, 10, 128}, {50, 60, 70, 255}, {200, 200, 200, 0}}, true);
  PremultiplyAlpha(bitmap);
  EXPECT_EQ(PixelAt(bitmap, 0), (std::array<BYTE, 4>{128, 50, 5, 128}));
  EXPECT_EQ(PixelAt(bitmap, 1), (std::array<BYTE, 4>{50, 60, 70, 255}));
  EXPECT_EQ(PixelAt(bitmap, 2), (std::array<BYTE, 4>{0, 0, 0, 0}));
}

// Each colour moves towards white by the keep factor, truncated, then is premultiplied;
// factors outside 0..1 count as their nearest end.
TEST(BitmapOpsTest, FadeImage) {
  const struct {
    double keep;
    std::array<BYTE, 4> in, out;
  } cases[] = {
      {0.5, {0, 100, 255, 255}, {127, 177, 255, 255}},
      {0.5, {0, 100, 255, 128}, {63, 88, 128, 128}},
      {1.0, {10, 20, 30, 255}, {10, 20, 30, 255}},
      {0.0, {10, 20, 30, 51}, {51, 51, 51, 51}},
      {-3.0, {10, 20, 30, 255}, {255, 255, 255, 255}},
      {7.0, {10, 20, 30, 255}, {10, 20, 30, 255}},
  };
  for (const auto& c : cases) {
    CImage bitmap;
    FillRow(bitmap, {c.in}, true);
    FadeImage(bitmap, c.keep);
    EXPECT_EQ(PixelAt(bitmap, 0), c.out) << c.keep << " alpha " << int{c.in[3]};
  }
}

// A copy has the source's size, depth and pixels, an alpha flag at 32 bits and the colour
// table of a small depth; an empty source leaves the destination as it was.
TEST(BitmapOpsTest, CopyImage) {
  CImage paletted;
  ASSERT_TRUE(paletted.Create(3, 2, 8));
  paletted.SetColorTable({0x00FF0000, 0x0000FF00});
  paletted.GetPixelAddress(2, 1)[0] = 1;
  CImage copy;
  ASSERT_TRUE(CopyImage(copy, paletted));
  EXPECT_EQ(copy.GetBPP(), 8);
  EXPECT_EQ(copy.GetColorTable()[0], 0x00FF0000u);
  EXPECT_EQ(copy.GetColorTable()[1], 0x0000FF00u);
  EXPECT_EQ(copy.GetPixelAddress(2, 1)[0], 1);
  EXPECT_FALSE(copy.HasAlpha());

  CImage colour;
  FillRow(colour, {{1, 2, 3, 4}, {5, 6, 7, 8}}, false);
  ASSERT_TRUE(CopyImage(copy, colour));
  EXPECT_EQ(copy.GetWidth(), 2);
  EXPECT_EQ(copy.GetBPP(), 32);
  EXPECT_TRUE(copy.HasAlpha());
  EXPECT_EQ(PixelAt(copy, 1), (std::array<BYTE, 4>{5, 6, 7, 8}));

  CImage empty;
  EXPECT_FALSE(CopyImage(copy, empty));
  EXPECT_EQ(copy.GetWidth(), 2);
}

}  // namespace
