#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "DrawnTestSupport.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

using plat::ui::RGB;

std::wstring W(const std::string& s) { return plat::FromUtf8(s); }

// The colour of a pixel of a 32-bit bitmap.
plat::ui::COLORREF PixelOf(CImage& bitmap, int x, int y) {
  const plat::BYTE* p = bitmap.GetPixelAddress(x, y);
  return RGB(p[2], p[1], p[0]);
}

class ImageLoadTest : public drawntest::DrawnTest {
 protected:
  support::TempDir dir;
};

// A file read whole gives true, with a null picture when the bytes are none; a file that
// cannot be read leaves the target as it was; the file name's case is ignored.
TEST_F(ImageLoadTest, LoadImageFromFile) {
  drawntest::WriteSolidImage(dir.File("scrollbar.bmp"), 91, 39, RGB(1, 2, 3));
  support::WriteFile(dir.File("broken.png"), "not a picture");

  plat::ui::Image image = drawntest::SolidImage(2, 2, RGB(200, 0, 0));
  EXPECT_FALSE(LoadImageFromFile(W(dir.File("missing.png")), &image));
  EXPECT_EQ(image.GetWidth(), 2u);
  EXPECT_FALSE(LoadImageFromFile(W(dir.File("scrollbar.bmp")), nullptr));

  EXPECT_TRUE(LoadImageFromFile(W(dir.File("ScrollBar.BMP")), &image));
  EXPECT_EQ(image.GetWidth(), 91u);
  EXPECT_TRUE(LoadImageFromFile(W(dir.File("broken.png")), &image));
  EXPECT_TRUE(image.IsNull());
}

// Thumbnail sizes: a fitting picture keeps its size, a larger one scales by the smaller
// ratio with odd sides made even, fit 0 takes the maximum as it is, a side that scales
// below a pixel gets two.
TEST_F(ImageLoadTest, ScaledSizes) {
  const struct {
    int w, h, fit, outW, outH;
  } cases[] = {
      {140, 100, 1, 70, 50}, {141, 100, 1, 70, 50}, {100, 200, 1, 38, 76}, {50, 40, 1, 50, 40},
      {70, 76, 1, 70, 76},   {71, 76, 1, 70, 74},   {50, 40, 0, 70, 76},   {2000, 10, 1, 70, 2},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File(std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
    drawntest::WriteSolidImage(path, c.w, c.h, RGB(0, 0, 255));
    CImage bitmap;
    ASSERT_TRUE(LoadScaledImage(W(path), &bitmap, 70, 76, c.fit)) << path;
    EXPECT_EQ(bitmap.GetWidth(), c.outW) << path << " fit " << c.fit;
    EXPECT_EQ(bitmap.GetHeight(), c.outH) << path << " fit " << c.fit;
    EXPECT_EQ(bitmap.GetBPP(), 32);
    EXPECT_EQ(PixelOf(bitmap, c.outW / 2, c.outH / 2), RGB(0, 0, 255)) << path;
  }
}

// Transparent parts of a picture come out on white; a file that is no picture, or a
// missing one, gives false.
TEST_F(ImageLoadTest, RendersOnWhite) {
  QImage picture(10, 10, QImage::Format_ARGB32);
  picture.fill(QColor(0, 0, 0, 0));
  picture.setPixelColor(9, 9, QColor(255, 0, 0));
  ASSERT_TRUE(picture.save(QString::fromStdString(dir.File("clear.png")), "PNG"));
  CImage bitmap;
  ASSERT_TRUE(LoadScaledImage(W(dir.File("clear.png")), &bitmap, 70, 76, 1));
  EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(bitmap, 9, 9), RGB(255, 0, 0));
  EXPECT_EQ(bitmap.GetBits()[3], 255);

  support::WriteFile(dir.File("broken.jpg"), "not a picture");
  EXPECT_FALSE(LoadScaledImage(W(dir.File("broken.jpg")), &bitmap, 70, 76, 1));
  EXPECT_FALSE(LoadScaledImage(W(dir.File("missing.jpg")), &bitmap, 70, 76, 1));
  EXPECT_FALSE(RenderThumbnail(plat::ui::Image(), &bitmap, 10, 10));
  EXPECT_EQ(bitmap.GetWidth(), 10);
}

}  // namespace
