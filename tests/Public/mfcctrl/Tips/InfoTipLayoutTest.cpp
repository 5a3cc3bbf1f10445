#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfcctrl/Tips/InfoTipLayout.h"
#include "mfcctrl/Tips/TipTextMetrics.h"

namespace {

using plat::ui::RECT;
using plat::ui::SIZE;

// 10 pixels per character, 20 per line, lines broken at the wrap width.
class FixedMetrics final : public ITipTextMetrics {
 public:
  SIZE Measure(const std::wstring& text, int wrapWidth, plat::UINT format) override {
    formats.push_back(format);
    const int width = static_cast<int>(text.size()) * 10;
    const int rows = (width + wrapWidth - 1) / wrapWidth;
    return SIZE{std::min(width, wrapWidth), rows * 20};
  }
  std::vector<plat::UINT> formats;
};

// Lines stack with 5 pixels of margin on each axis, as wide as the widest line, wrapped at
// 400 pixels.
TEST(InfoTipLayoutTest, LinesStack) {
  FixedMetrics metrics;
  const InfoTipLayout layout = LayoutInfoTipLines({L"abc", std::wstring(50, L'x'), L"a"}, metrics);
  ASSERT_EQ(layout.lineRects.size(), 3u);
  EXPECT_EQ(layout.lineRects[0], (RECT{0, 0, 405, 25}));
  EXPECT_EQ(layout.lineRects[1], (RECT{0, 25, 405, 70}));
  EXPECT_EQ(layout.lineRects[2], (RECT{0, 70, 405, 95}));
  EXPECT_EQ(layout.size.cx, 405);
  EXPECT_EQ(layout.size.cy, 95);
  EXPECT_EQ(metrics.formats, std::vector<plat::UINT>(3, 0xA815u));
  EXPECT_EQ(LayoutInfoTipLines({}, metrics).size.cy, 0);
}

// The tip keeps to the screen: pushed left at the right edge, to 0 at the left, and lifted
// by 60 pixels when it passes the bottom.
TEST(InfoTipLayoutTest, Placement) {
  const SIZE screen{1000, 800};
  const struct {
    SIZE size;
    plat::POINT at;
    RECT placed;
  } cases[] = {
      {{100, 50}, {200, 300}, {200, 300, 300, 350}},
      {{100, 50}, {950, 300}, {900, 300, 1000, 350}},
      {{1200, 50}, {10, 300}, {0, 300, 1200, 350}},
      {{100, 50}, {-30, 300}, {0, 300, 100, 350}},
      {{100, 50}, {200, 760}, {200, 700, 300, 750}},
      {{100, 50}, {200, 750}, {200, 750, 300, 800}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceInfoTip(c.size, c.at, screen), c.placed) << c.at.x << "," << c.at.y;
}

}  // namespace
