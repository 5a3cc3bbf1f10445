#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mfcctrl/Draw/CThreePartBar.h"
#include "mfcctrl/Draw/ImageDraw.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/RecordingDC.h"

namespace {

using namespace plat::ui;

constexpr int kCap = 10;
constexpr int kClientW = 300;
constexpr int kClientH = 60;

// A 40 x 28 picture whose columns and rows all differ and whose alpha runs from clear to
// opaque, so that a bar stretched or blended in any other way shows in its pixels.
Image RowPicture(int seed) {
  constexpr int w = 40;
  constexpr int h = 28;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &bits[static_cast<std::size_t>((y * w + x) * 4)];
      const int alpha = 40 + (x * 5 + y * 3 + seed) % 216;
      p[0] = static_cast<std::uint8_t>((x * 37 + seed) % (alpha + 1));
      p[1] = static_cast<std::uint8_t>((y * 53 + x * 11) % (alpha + 1));
      p[2] = static_cast<std::uint8_t>((x * y + seed * 7) % (alpha + 1));
      p[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return Image::FromBgra(w, h, bits.data(), w * 4, true);
}

// A pattern under the bar in a client buffer, as rows have text and icons under it.
void PaintClient(BufferDC& dc) {
  for (int x = 0; x < kClientW; x += 7) dc.FillSolidRect({x, 0, x + 3, kClientH}, RGB(x % 256, 90, 200 - x % 150));
}

std::string FirstDifference(const BufferDC& got, const BufferDC& want) {
  for (int y = 0; y < kClientH; ++y) {
    for (int x = 0; x < kClientW; ++x) {
      const Color a = got.GetPixel(x, y);
      const Color b = want.GetPixel(x, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) {
        return "at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return {};
}

// One bar through a run of draws, each against the picture drawn directly in three parts:
// the same pixels whatever the top, after the width, the place along the row or the
// picture changed (another picture of the same size stands for a new skin), partly outside
// the client on either side, and narrower than its caps.
TEST(ThreePartBarTest, SamePixelsAsDrawnInThreeParts) {
  const Image first = RowPicture(0);
  const Image second = RowPicture(101);
  ASSERT_FALSE(first.IsNull());
  const struct {
    const char* name;
    const Image& picture;
    RECT dst;
  } cases[] = {
      {"first draw", first, {10, 5, 290, 33}},
      {"same bar lower", first, {10, 30, 290, 58}},
      {"wider", first, {10, 5, 300, 33}},
      {"narrower", first, {10, 5, 200, 33}},
      {"scrolled sideways", first, {-35, 5, 250, 33}},
      {"past the right edge", first, {-35, 20, 420, 48}},
      {"another picture", second, {-35, 20, 420, 48}},
      {"back to the first", first, {-35, 20, 420, 48}},
      {"narrower than the caps", first, {50, 5, 62, 33}},
      {"just the caps", first, {50, 5, 70, 33}},
      {"one column of middle", first, {50, 30, 71, 58}},
      {"above the client", first, {10, -20, 290, 8}},
  };
  CThreePartBar bar(kCap, kCap);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BufferDC want(kClientW, kClientH, Color{255, 255, 255, 255});
    PaintClient(want);
    DrawImageThreePart(c.picture, want, c.dst, kCap, kCap);
    BufferDC got(kClientW, kClientH, Color{255, 255, 255, 255});
    PaintClient(got);
    bar.Draw(c.picture, got, c.dst);
    EXPECT_EQ(FirstDifference(got, want), "");
  }
}

// Once stretched, the bar is one copy per draw; a bar narrower than its caps is drawn
// directly; a null picture draws nothing.
TEST(ThreePartBarTest, LaterDrawsCopyTheBar) {
  const Image picture = RowPicture(0);
  CThreePartBar bar(kCap, kCap);
  RecordingDC dc;
  bar.Draw(picture, dc, {10, 5, 290, 33});
  bar.Draw(picture, dc, {10, 40, 290, 68});
  ASSERT_EQ(dc.Calls().size(), 2u);
  for (const DrawCall& call : dc.Calls()) EXPECT_EQ(call.kind, DrawCall::Kind::Blend);
  EXPECT_EQ(dc.Calls()[1].rect, (RECT{10, 40, 290, 68}));
  EXPECT_EQ(dc.Calls()[1].source, (RECT{10, 0, 290, 28}));
  dc.Clear();
  bar.Draw(picture, dc, {50, 5, 62, 33});
  EXPECT_EQ(dc.CallsOf(DrawCall::Kind::Image).size(), 2u) << "the two caps";
  EXPECT_EQ(dc.Calls().size(), 2u);
  dc.Clear();
  bar.Draw(Image(), dc, {10, 5, 290, 33});
  EXPECT_TRUE(dc.Calls().empty());
}

}  // namespace
