#include <QBuffer>
#include <QImage>
#include <filesystem>

#include "UiFixture.h"
#include "plat/ui/Image.h"
#include "plat/ui/NineGrid.h"
#include "plat/ui/RecordingDC.h"
#include "support/TempHome.h"

namespace uitest {
namespace {

class ImageTest : public UiTest {
 protected:
  // A w x h PNG: opaque red with a half-transparent blue top-left pixel.
  static QByteArray Png(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    image.setPixelColor(0, 0, QColor(0, 0, 255, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }
  static std::size_t OpenFiles() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }
};

// A picture with a Chinese file name loads whole; no file stays open afterwards.
TEST_F(ImageTest, LoadsFromChineseFileNameAndClosesIt) {
  support::TempDir dir;
  const std::string path = dir.File("10.02-图标_01-05.png");
  const QByteArray png = Png(31, 31);
  support::WriteFile(path, std::string(png.constData(), png.size()));
  const std::size_t before = OpenFiles();
  Image image;
  ASSERT_TRUE(image.Load(path));
  EXPECT_EQ(OpenFiles(), before);
  EXPECT_EQ(image.GetWidth(), 31u);
  EXPECT_EQ(image.GetHeight(), 31u);
  EXPECT_EQ(image.GetPixel(1, 1), (Color{255, 255, 0, 0}));
  const Color corner = image.GetPixel(0, 0);
  EXPECT_EQ(corner.a, 128);
  EXPECT_NEAR(corner.b, 255, 2);
  EXPECT_EQ(image.GetPixel(31, 0), (Color{0, 0, 0, 0}));
}

// Failures leave the image as it was: missing file, a folder, bytes that are no picture.
TEST_F(ImageTest, FailuresKeepTheImage) {
  support::TempDir dir;
  Image image;
  const QByteArray png = Png(4, 3);
  ASSERT_TRUE(image.LoadFromMemory(png.constData(), png.size()));
  EXPECT_FALSE(image.Load(dir.File("missing.png")));
  EXPECT_FALSE(image.Load(dir.Path()));
  support::WriteFile(dir.File("bad.png"), "not a picture");
  EXPECT_FALSE(image.Load(dir.File("bad.png")));
  EXPECT_FALSE(image.LoadFromMemory(nullptr, 10));
  EXPECT_FALSE(image.LoadFromMemory(png.constData(), 0));
  EXPECT_EQ(image.GetWidth(), 4u);
  EXPECT_EQ(image.GetHeight(), 3u);
  Image empty;
  EXPECT_TRUE(empty.IsNull());
  EXPECT_EQ(empty.GetWidth(), 0u);
}

// Pixels given as blue, green, red, alpha rows: premultiplied colours come back straight,
// colours above their alpha are cut to it, an opaque picture ignores the fourth byte, and
// rows are read pitch bytes apart; a bad size, pitch or null bits give a null picture.
TEST_F(ImageTest, FromBgraRows) {
  const unsigned char rows[] = {
      40, 20, 10, 255, 100, 100, 100, 128, 9, 9, 9, 9,  // row 0 (the last 4 bytes are padding)
      200, 0, 0, 100, 0, 0, 0, 0, 9, 9, 9, 9,           // row 1: blue above its alpha, then clear
  };
  const Image blended = Image::FromBgra(2, 2, rows, 12, true);
  ASSERT_EQ(blended.GetWidth(), 2u);
  EXPECT_EQ(blended.GetPixel(0, 0), (Color{255, 10, 20, 40}));
  const Color half = blended.GetPixel(1, 0);
  EXPECT_EQ(half.a, 128);
  EXPECT_NEAR(half.r, 199, 1);
  EXPECT_EQ(blended.GetPixel(0, 1), (Color{100, 0, 0, 255}));
  EXPECT_EQ(blended.GetPixel(1, 1).a, 0);

  const Image opaque = Image::FromBgra(2, 2, rows, 12, false);
  EXPECT_EQ(opaque.GetPixel(1, 0), (Color{255, 100, 100, 100}));
  EXPECT_EQ(opaque.GetPixel(1, 1), (Color{255, 0, 0, 0}));

  EXPECT_TRUE(Image::FromBgra(0, 2, rows, 12, true).IsNull());
  EXPECT_TRUE(Image::FromBgra(2, 2, nullptr, 12, true).IsNull());
  EXPECT_TRUE(Image::FromBgra(4, 2, rows, 12, true).IsNull());
}

// Pictures are drawn at natural size, scaled, or a part with an extra alpha; a null
// picture draws nothing.
TEST_F(ImageTest, DrawShapes) {
  Image image;
  const QByteArray png = Png(20, 10);
  ASSERT_TRUE(image.LoadFromMemory(png.constData(), png.size()));
  RecordingDC dc;
  dc.DrawImage(image, 40, 92);
  dc.DrawImage(image, RECT{0, 0, 100, 50});
  dc.DrawImage(image, RECT{0, 0, 15, 15}, RECT{5, 0, 10, 10}, 128);
  dc.DrawImage(Image(), 0, 0);
  const auto calls = dc.CallsOf(DrawCall::Kind::Image);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].rect, (RECT{40, 92, 60, 102}));
  EXPECT_EQ(calls[0].source, (RECT{0, 0, 20, 10}));
  EXPECT_EQ(calls[1].rect, (RECT{0, 0, 100, 50}));
  EXPECT_EQ(calls[2].source, (RECT{5, 0, 10, 10}));
  EXPECT_EQ(calls[2].alpha, 128);
}

struct GridCase {
  const char* name;
  RECT dst;
  NineGrid grid;
  std::vector<std::pair<RECT, RECT>> pieces;  // destination, source
};

// Nine-grid: corners keep their size, edges stretch along, the centre both ways (or is left
// out); a destination smaller than the margins shrinks them in proportion.
TEST_F(ImageTest, NineGridGeometry) {
  const GridCase cases[] = {
      {"full",
       {10, 10, 110, 60},
       {5, 4, 6, 3, true},
       {{{10, 10, 15, 14}, {0, 0, 5, 4}},
        {{15, 10, 104, 14}, {5, 0, 24, 4}},
        {{104, 10, 110, 14}, {24, 0, 30, 4}},
        {{10, 14, 15, 57}, {0, 4, 5, 17}},
        {{15, 14, 104, 57}, {5, 4, 24, 17}},
        {{104, 14, 110, 57}, {24, 4, 30, 17}},
        {{10, 57, 15, 60}, {0, 17, 5, 20}},
        {{15, 57, 104, 60}, {5, 17, 24, 20}},
        {{104, 57, 110, 60}, {24, 17, 30, 20}}}},
      {"hollow centre",
       {0, 0, 40, 40},
       {5, 4, 6, 3, false},
       {{{0, 0, 5, 4}, {0, 0, 5, 4}},
        {{5, 0, 34, 4}, {5, 0, 24, 4}},
        {{34, 0, 40, 4}, {24, 0, 30, 4}},
        {{0, 4, 5, 37}, {0, 4, 5, 17}},
        {{34, 4, 40, 37}, {24, 4, 30, 17}},
        {{0, 37, 5, 40}, {0, 17, 5, 20}},
        {{5, 37, 34, 40}, {5, 17, 24, 20}},
        {{34, 37, 40, 40}, {24, 17, 30, 20}}}},
      {"too narrow",
       {0, 0, 8, 20},
       {5, 4, 6, 3, true},
       {{{0, 0, 3, 4}, {0, 0, 5, 4}},
        {{3, 0, 8, 4}, {24, 0, 30, 4}},
        {{0, 4, 3, 17}, {0, 4, 5, 17}},
        {{3, 4, 8, 17}, {24, 4, 30, 17}},
        {{0, 17, 3, 20}, {0, 17, 5, 20}},
        {{3, 17, 8, 20}, {24, 17, 30, 20}}}},
  };
  Image image;
  const QByteArray png = Png(30, 20);
  ASSERT_TRUE(image.LoadFromMemory(png.constData(), png.size()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDC dc;
    DrawNineGrid(dc, image, c.dst, c.grid);
    const auto calls = dc.CallsOf(DrawCall::Kind::Image);
    ASSERT_EQ(calls.size(), c.pieces.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].rect, c.pieces[i].first) << i;
      EXPECT_EQ(calls[i].source, c.pieces[i].second) << i;
    }
  }
}

}  // namespace
}  // namespace uitest
