#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawnTestSupport.h"
#include "mfcctrl/ImageHelpers.h"
#include "plat/Text.h"
#include "plat/ui/RecordingDC.h"
#include "support/TempHome.h"

namespace {

using namespace plat::ui;
using drawntest::SolidImage;

std::wstring W(const std::string& s) { return plat::FromUtf8(s); }

class LoadImageTest : public drawntest::DrawnTest {
 protected:
  support::TempDir dir;
};

// A readable picture fills the target; a missing file, a file that is no picture or a
// null target answers 0 and leaves the target as it was; the name's case is ignored.
TEST_F(LoadImageTest, LoadsOrLeavesTheTarget) {
  drawntest::WriteSolidImage(dir.File("Common_Btn_n.png"), 7, 5, RGB(1, 2, 3));
  support::WriteFile(dir.File("broken.png"), "not a picture");
  drawntest::WriteSolidImage(dir.File("图标.png"), 3, 3, RGB(9, 9, 9));

  Image image = SolidImage(2, 2, RGB(200, 0, 0));
  EXPECT_EQ(LoadImageToMemory(W(dir.File("missing.png")), &image), 0);
  EXPECT_EQ(LoadImageToMemory(W(dir.File("broken.png")), &image), 0);
  EXPECT_EQ(image.GetWidth(), 2u);
  EXPECT_EQ(LoadImageToMemory(W(dir.File("Common_Btn_n.png")), nullptr), 0);

  EXPECT_EQ(LoadImageToMemory(W(dir.File("common_btn_N.PNG")), &image), 1);
  EXPECT_EQ(image.GetWidth(), 7u);
  EXPECT_EQ(LoadImageToMemory(W(dir.File("图标.png")), &image), 1);
  EXPECT_EQ(image.GetWidth(), 3u);
}

struct Piece {
  RECT dst;
  RECT src;
};

struct SliceCase {
  const char* name;
  int imageWidth;
  RECT dst;
  int left;
  int right;
  std::vector<Piece> pieces;
};

// Caps are drawn unscaled at both ends, the middle stretched between; every piece keeps
// the picture's height from the rectangle's top; caps are cut to the picture (leaving no
// middle columns to stretch), and a rectangle narrower than both caps gets no middle.
TEST(DrawThreeSliceTest, Geometry) {
  const SliceCase cases[] = {
      {"wide", 30, {5, 7, 105, 40}, 10, 10,
       {{{5, 7, 15, 17}, {0, 0, 10, 10}}, {{15, 7, 95, 17}, {10, 0, 20, 10}}, {{95, 7, 105, 17}, {20, 0, 30, 10}}}},
      {"same width", 30, {0, 0, 30, 10}, 10, 10,
       {{{0, 0, 10, 10}, {0, 0, 10, 10}}, {{10, 0, 20, 10}, {10, 0, 20, 10}}, {{20, 0, 30, 10}, {20, 0, 30, 10}}}},
      {"no caps", 30, {0, 0, 60, 10}, 0, 0, {{{0, 0, 60, 10}, {0, 0, 30, 10}}}},
      {"caps wider than the picture", 12, {0, 0, 50, 10}, 10, 10,
       {{{0, 0, 10, 10}, {0, 0, 10, 10}}, {{48, 0, 50, 10}, {10, 0, 12, 10}}}},
      {"narrower than the caps", 30, {0, 0, 15, 10}, 10, 10,
       {{{0, 0, 10, 10}, {0, 0, 10, 10}}, {{5, 0, 15, 10}, {20, 0, 30, 10}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDC dc;
    DrawThreeSlice(SolidImage(c.imageWidth, 10, RGB(0, 0, 255)), dc, c.dst, c.left, c.right);
    const auto calls = dc.CallsOf(DrawCall::Kind::Image);
    ASSERT_EQ(calls.size(), c.pieces.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].rect, c.pieces[i].dst) << i;
      EXPECT_EQ(calls[i].source, c.pieces[i].src) << i;
    }
  }
}

// A null picture draws nothing.
TEST(DrawThreeSliceTest, NullPicture) {
  RecordingDC dc;
  DrawThreeSlice(Image(), dc, RECT{0, 0, 50, 20}, 10, 10);
  EXPECT_TRUE(dc.Calls().empty());
}

}  // namespace
