#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "GifWriter.h"
#include "ImagePainter.h"
#include "ImageTable.h"
#include "plat/Folders.h"

using skintools::ImageRow;

namespace {

ImageRow Row(const std::string& line) {
  std::vector<ImageRow> rows;
  std::string error;
  EXPECT_TRUE(skintools::ParseImageTable(line, &rows, &error)) << error;
  return rows.empty() ? ImageRow() : rows[0];
}

QImage Paint(const std::string& line) {
  QImage image;
  std::string error;
  EXPECT_TRUE(skintools::PaintImage(Row(line), &image, &error)) << error;
  return image;
}

}  // namespace

// Malformed rows are refused with their line number and what is wrong.
TEST(SkinImageTable, MalformedRowsAreRefused) {
  struct Case {
    const char* table;
    const char* reason;
  };
  const Case cases[] = {
      {"a.png 10x10 rect #FFFFFF - -", "line 1: expected"},
      {"# c\n\na.png 10x rect - - - -", "line 3: size '10x'"},
      {"a.png 0x10 rect - - - -", "size '0x10'"},
      {"a.png 10x2000 rect - - - -", "size '10x2000'"},
      {"a.png 10x10 star - - - -", "unknown shape 'star'"},
      {"a.png 10x10 rect - - smile -", "unknown glyph 'smile'"},
      {"a.png 10x10 rect red - - -", "colours"},
      {"../a.png 10x10 rect - - - -", "not a relative .png, .bmp or .gif path"},
      {"/tmp/a.png 10x10 rect - - - -", "not a relative .png, .bmp or .gif path"},
      {"a.jpg 10x10 rect - - - -", "not a relative .png, .bmp or .gif path"},
      {"a.png 10x10 rect - - - - radius", "options are key=value"},
      {"a.png 10x10 rect - - - -\nb.png 5x5 rect - - - -\na.png 5x5 rect - - - -", "line 3: path 'a.png' given twice"},
  };
  for (const Case& c : cases) {
    std::vector<ImageRow> rows;
    std::string error;
    EXPECT_FALSE(skintools::ParseImageTable(c.table, &rows, &error)) << c.table;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.table << " gave: " << error;
  }
}

// Shapes fill and outline as asked; the background stays transparent.
TEST(SkinImageTable, ShapesAreDrawnAsAsked) {
  const QImage round = Paint("a.png 72x26 round #6C00B6 #FFFFFF - - radius=3");
  EXPECT_EQ(round.size(), QSize(72, 26));
  EXPECT_EQ(round.pixelColor(36, 13), QColor(0x6C, 0x00, 0xB6));
  EXPECT_EQ(round.pixelColor(0, 0).alpha(), 0) << "the rounded corner";
  EXPECT_EQ(round.pixelColor(36, 0), QColor(Qt::white)) << "the outline";
  const QImage circle = Paint("b.png 31x31 circle #E5484D - - -");
  EXPECT_EQ(circle.pixelColor(1, 1).alpha(), 0);
  EXPECT_EQ(circle.pixelColor(4, 15), QColor(0xE5, 0x48, 0x4D));
  const QImage glyph = Paint("c.png 20x20 none - - close #FFFFFF scale=0.5");
  EXPECT_EQ(glyph.pixelColor(10, 10), QColor(Qt::white)) << "the cross's middle";
  EXPECT_EQ(glyph.pixelColor(10, 2).alpha(), 0);
}

// The toolbar glyphs are what they name: a lens clear in its middle with a handle to the
// bottom right corner; an arrow round a clear middle, open at the top; a cog with a hole;
// an upright phone, narrower than high.
TEST(SkinImageTable, ToolGlyphsHaveTheirShapes) {
  const auto ink = [](const QImage& image, int x, int y) { return image.pixelColor(x, y).alpha() > 128; };
  const auto inkIn = [&](const QImage& image, QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) count += ink(image, x, y);
    return count;
  };
  const QImage search = Paint("s.png 40x40 none - - search #000000 scale=1 weight=2");
  EXPECT_FALSE(ink(search, 15, 15)) << "the lens's middle";
  EXPECT_GT(inkIn(search, QRect(0, 13, 4, 4)), 0) << "the lens's rim";
  EXPECT_GT(inkIn(search, QRect(34, 34, 6, 6)), 0) << "the handle";
  EXPECT_EQ(inkIn(search, QRect(32, 0, 8, 8)) + inkIn(search, QRect(0, 32, 8, 8)), 0);

  const QImage refresh = Paint("r.png 40x40 none - - refresh #000000 scale=1 weight=2");
  EXPECT_EQ(inkIn(refresh, QRect(15, 15, 10, 10)), 0) << "the clear middle";
  EXPECT_GT(inkIn(refresh, QRect(0, 16, 6, 8)), 0) << "the left of the ring";
  EXPECT_GT(inkIn(refresh, QRect(34, 16, 6, 8)), 0) << "the right of the ring";
  EXPECT_GT(inkIn(refresh, QRect(16, 34, 8, 6)), 0) << "the bottom of the ring";
  EXPECT_EQ(inkIn(refresh, QRect(19, 0, 5, 3)), 0) << "the gap at the top";

  const QImage gear = Paint("g.png 40x40 none - - gear #000000 scale=1 weight=2");
  EXPECT_FALSE(ink(gear, 20, 20)) << "the hole";
  EXPECT_GT(inkIn(gear, QRect(36, 18, 4, 4)), 0) << "a tooth";

  const QImage phone = Paint("p.png 40x40 none - - phone #000000 scale=1 weight=2");
  EXPECT_EQ(inkIn(phone, QRect(0, 0, 6, 40)) + inkIn(phone, QRect(34, 0, 6, 40)), 0) << "upright";
  EXPECT_GT(inkIn(phone, QRect(8, 10, 4, 20)), 0) << "its side";
  EXPECT_GT(inkIn(phone, QRect(18, 35, 4, 3)), 0) << "the home button";
}

// A shadow is darkest next to its clear inner rectangle and fades out towards the edge.
TEST(SkinImageTable, ShadowsFadeOutward) {
  const QImage shadow = Paint("s.png 64x64 shadow #80000000 - - - margins=27,23,27,31");
  EXPECT_EQ(shadow.pixelColor(32, 28).alpha(), 0) << "the inner rectangle stays clear";
  const int near = shadow.pixelColor(26, 28).alpha();
  const int middle = shadow.pixelColor(14, 28).alpha();
  const int far = shadow.pixelColor(0, 28).alpha();
  EXPECT_GT(near, middle);
  EXPECT_GT(middle, far);
  EXPECT_LE(near, 0x80);
  std::vector<ImageRow> rows;
  std::string error;
  ASSERT_TRUE(skintools::ParseImageTable("s.png 20x20 shadow #80000000 - - - margins=10,0,10,0", &rows, &error));
  QImage image;
  EXPECT_FALSE(skintools::PaintImage(rows[0], &image, &error)) << "margins that leave no inside";
}

// A page stands upright with its top-right corner folded in a lighter tone; a folder's
// back and tab are darker than its front; both leave the rest transparent.
TEST(SkinImageTable, PagesAndFoldersHaveTheirOutline) {
  const QColor blue(0x2F, 0x6F, 0xD6);
  const QImage page = Paint("p.png 64x64 page #2F6FD6 - - -");
  EXPECT_EQ(page.pixelColor(32, 40), blue) << "the sheet";
  EXPECT_EQ(page.pixelColor(3, 32).alpha(), 0) << "narrower than the picture";
  EXPECT_EQ(page.pixelColor(56, 1).alpha(), 0) << "the corner is folded away";
  const QColor fold = page.pixelColor(50, 10);
  EXPECT_EQ(fold.alpha(), 255);
  EXPECT_GT(fold.lightness(), blue.lightness()) << "the folded corner";

  const QColor purple(0x9B, 0x4F, 0xDB);
  const QImage folder = Paint("f.png 64x64 folder #9B4FDB - - -");
  EXPECT_EQ(folder.pixelColor(32, 45), purple) << "the front";
  EXPECT_LT(folder.pixelColor(8, 10).lightness(), purple.lightness()) << "the tab";
  EXPECT_EQ(folder.pixelColor(56, 9).alpha(), 0) << "beside the tab";
  EXPECT_EQ(folder.pixelColor(32, 1).alpha(), 0) << "wider than high";
}

// A label is written in the ink on the lower part, smaller when it would not fit; an
// empty picture region keeps the fill.
TEST(SkinImageTable, LabelsAreWrittenInTheInk) {
  const auto inked = [](const QImage& image, QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == QColor(Qt::white);
    }
    return count;
  };
  const QImage labelled = Paint("l.png 64x64 page #D93025 - - #FFFFFF label=PDF");
  const QImage plain = Paint("u.png 64x64 page #D93025 - - -");
  EXPECT_GT(inked(labelled, QRect(8, 32, 48, 18)), 20) << "the text";
  EXPECT_EQ(inked(plain, QRect(8, 32, 48, 18)), 0);
  EXPECT_EQ(inked(labelled, QRect(8, 14, 30, 12)), 0) << "nothing above the lower part";
  const QImage wide = Paint("w.png 20x20 rect #000000 - - #FFFFFF label=ARCHIVE labelsize=20");
  EXPECT_EQ(inked(wide, QRect(0, 0, 1, 20)) + inked(wide, QRect(19, 0, 1, 20)), 0) << "shrunk to fit";
  EXPECT_GT(inked(wide, QRect(2, 0, 16, 20)), 0);

  std::vector<ImageRow> rows;
  std::string error;
  ASSERT_TRUE(skintools::ParseImageTable("b.png 20x20 page - - - #FFFFFF label=X labelsize=big", &rows, &error));
  QImage image;
  EXPECT_FALSE(skintools::PaintImage(rows[0], &image, &error));
  EXPECT_NE(error.find("labelsize"), std::string::npos) << error;
}

// A scroll bar is a grid of 13-pixel cells: arrows in the ink, thumbs in the fill, each
// row darker than the one above; a size that is no such grid is refused.
TEST(SkinImageTable, ScrollBarsAreGridsOfCells) {
  const QImage bar = Paint("s.bmp 91x39 scrollbar #C8C8C8 - - #8C8C8C");
  EXPECT_EQ(bar.pixelColor(2 * 13 + 6, 6), QColor(0xC8, 0xC8, 0xC8)) << "the vertical thumb";
  EXPECT_EQ(bar.pixelColor(2 * 13 + 6, 13 + 6).lightness() < 0xC8, true) << "the thumb under the mouse";
  EXPECT_LT(bar.pixelColor(2 * 13 + 6, 26 + 6).lightness(), bar.pixelColor(2 * 13 + 6, 13 + 6).lightness());
  EXPECT_EQ(bar.pixelColor(6 * 13 + 6, 6), QColor(0xC8, 0xC8, 0xC8)) << "the horizontal thumb";
  EXPECT_EQ(bar.pixelColor(6 * 13 + 6, 1).alpha(), 0) << "across the horizontal thumb's axis";
  EXPECT_EQ(bar.pixelColor(3 * 13 + 6, 6).alpha(), 0) << "the unused cell";
  int inked = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) inked += bar.pixelColor(x, y).alpha() > 200;
  EXPECT_GT(inked, 5) << "the up arrow";

  std::vector<ImageRow> rows;
  std::string error;
  ASSERT_TRUE(skintools::ParseImageTable("s.png 90x39 scrollbar - - - -", &rows, &error));
  QImage image;
  EXPECT_FALSE(skintools::PaintImage(rows[0], &image, &error));
  EXPECT_NE(error.find("7 x 3"), std::string::npos) << error;
}

// An animated row turns its glyph a frame at a time, and the GIF it is written as reads
// back with every frame, its transparency and its colours.
TEST(SkinImageTable, AnimatedRowsBecomeLoopingGifs) {
  std::vector<QImage> frames;
  int delay = 0;
  std::string error;
  ASSERT_TRUE(skintools::PaintFrames(Row("l.gif 32x32 none - - spinner #6C00B6 scale=1 frames=12 delay=9"), &frames,
                                     &delay, &error))
      << error;
  ASSERT_EQ(frames.size(), 12u);
  EXPECT_EQ(delay, 9);
  const auto ink = [](const QImage& image, int x, int y) { return image.pixelColor(x, y).alpha() == 255; };
  EXPECT_TRUE(ink(frames[0], 16, 4)) << "the top dot";
  EXPECT_NE(frames[0].pixelColor(16, 4), frames[1].pixelColor(16, 4)) << "another dot is on top a frame later";
  EXPECT_FALSE(ink(frames[0], 16, 16)) << "the middle stays clear";

  QByteArray bytes = QByteArray::fromStdString(skintools::EncodeGif(frames, delay));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  EXPECT_TRUE(reader.supportsAnimation());
  EXPECT_EQ(reader.loopCount(), -1) << "loops for ever";
  std::vector<QImage> read;
  for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) read.push_back(frame);
  ASSERT_EQ(read.size(), frames.size());
  for (std::size_t k = 0; k < read.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(read[k].pixelColor(16, 16).alpha(), 0);
    EXPECT_EQ(read[k].pixelColor(16, 4).rgb(), frames[k].pixelColor(16, 4).rgb());
  }
  EXPECT_TRUE(skintools::EncodeGif({}, 8).empty());
  EXPECT_TRUE(
      skintools::EncodeGif({QImage(4, 4, QImage::Format_ARGB32), QImage(5, 4, QImage::Format_ARGB32)}, 8).empty());
}

// A still picture with frames holds them side by side: the pending tiles' animation strip.
TEST(SkinImageTable, StillRowsWithFramesBecomeStrips) {
  std::vector<QImage> frames;
  int delay = 0;
  std::string error;
  ASSERT_TRUE(skintools::PaintFrames(Row("s.png 26x26 none - - spinner #6C00B6 scale=0.9 frames=8"), &frames, &delay,
                                     &error))
      << error;
  const QImage strip = skintools::JoinFrames(frames);
  ASSERT_EQ(strip.size(), QSize(26 * 8, 26));
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(strip.copy(26 * k, 0, 26, 26), frames[static_cast<std::size_t>(k)].convertToFormat(strip.format()));
  }
  EXPECT_EQ(skintools::JoinFrames({frames[0]}), frames[0]);
  EXPECT_TRUE(skintools::JoinFrames({}).isNull());
}

// A large picture compresses past the 4096-code table and reads back exactly; one of more
// colours than a GIF holds keeps its most frequent ones and maps the rest to the nearest.
TEST(SkinImageTable, GifsOfLargeAreasAndManyColoursReadBack) {
  QImage image(300, 300, QImage::Format_ARGB32);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) image.setPixelColor(x, y, QColor::fromHsv((x * 7 + y * 13) % 200, 200, 200));
  const QImage read = QImage::fromData(QByteArray::fromStdString(skintools::EncodeGif({image}, 0)), "gif");
  ASSERT_EQ(read.size(), image.size());
  int differ = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) differ += read.pixel(x, y) != image.pixel(x, y);
  EXPECT_EQ(differ, 0);

  QImage many(20, 20, QImage::Format_ARGB32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) many.setPixelColor(x, y, y < 10 ? QColor(Qt::red) : QColor(x * 12, y * 12, 250));
  many.setPixelColor(0, 0, QColor(255, 0, 0, 40));
  const QImage mapped = QImage::fromData(QByteArray::fromStdString(skintools::EncodeGif({many}, 0)), "gif");
  ASSERT_EQ(mapped.size(), many.size());
  EXPECT_EQ(mapped.pixelColor(5, 5), QColor(Qt::red)) << "the most frequent colour";
  EXPECT_EQ(mapped.pixelColor(0, 0).alpha(), 0) << "mostly transparent";
  EXPECT_EQ(mapped.pixelColor(19, 19).blue(), 250);
}

// The build drew the pictures the message box, the drawn controls and the file views
// name, with their exact file names and sizes.
TEST(SkinImageTable, TheProgramFolderHasTheMessageBoxPictures) {
  struct Case {
    const char* path;
    QSize size;
  };
  const Case cases[] = {
      {"MsgBox/10.02-图标_01.png", {31, 31}},
      {"MsgBox/10.02-图标_01-05.png", {31, 31}},
      {"MsgBox/10.02-图标_01-07.png", {31, 31}},
      {"MsgBox/10.02-图标_01-09.png", {31, 31}},
      {"images/BkImage/Common_CloseBtnBk_p.png", {28, 20}},
      {"images/BkImage/Common_Btn_LightBk_o.png", {72, 26}},
      {"images/BkImage/TransPauseBtn_n.png", {72, 26}},
      {"images/BkImage/TransShutDownCheckBox.png", {15, 15}},
      {"images/BkImage/TransShutDownUnCheckBox.png", {15, 15}},
      {"images/BkImage/Shadow.png", {64, 64}},
      {"images/BkImage/TopFrame.png", {20, 35}},
      {"images/BkImage/common_restore_o.png", {26, 20}},
      {"images/BkImage/common_min_p.png", {20, 20}},
      {"images/LICON/folder.png", {64, 64}},
      {"images/SICON/text.png", {20, 20}},
      {"images/PICON/pdf.png", {48, 48}},
      {"images/MyDocImg/IconUpLoad_n.png", {76, 76}},
      {"images/MyDocImg/IConProgressBgImg.png", {81, 6}},
  };
  for (const Case& c : cases) {
    QImage image(QString::fromStdString(plat::JoinPath(plat::ProgramDir(), c.path)));
    EXPECT_EQ(image.size(), c.size) << c.path;
  }
}
