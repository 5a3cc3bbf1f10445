#include <gtest/gtest.h>

#include "mfcctrl/Controls/DUIScrollCtrl.h"

namespace {

using plat::ui::RECT;

struct LayoutCase {
  const char* name;
  bool horizontal;
  RECT rect;
  int max, page, pos;
  RECT thumb;
};

// Arrows take a cell at each end and the track the rest; the thumb is page / range of the
// track (at least 26, 13 without a page, the whole track when everything shows) and sits
// in proportion to the position, without overflowing on large ranges.
TEST(ScrollLayoutTest, ThumbLengthAndPlace) {
  const LayoutCase cases[] = {
      {"quarter page at the top", false, {0, 0, 13, 226}, 1000, 250, 0, {0, 13, 13, 63}},
      {"quarter page at the end", false, {0, 0, 13, 226}, 1000, 250, 750, {0, 163, 13, 213}},
      {"short thumb raised to 26", false, {0, 0, 13, 226}, 1000, 10, 0, {0, 13, 13, 39}},
      {"no page: 13", false, {0, 0, 13, 226}, 1000, 0, 500, {0, 106, 13, 119}},
      {"empty range fills the track", false, {0, 0, 13, 226}, 0, 0, 0, {0, 13, 13, 213}},
      {"page over the range fills the track", false, {0, 0, 13, 226}, 200, 300, 0, {0, 13, 13, 213}},
      {"horizontal", true, {10, 5, 236, 18}, 1000, 500, 250, {73, 5, 173, 18}},
      {"large range", false, {0, 0, 13, 226}, 100000000, 500, 99999500, {0, 187, 13, 213}},
      {"track shorter than 26", false, {0, 0, 13, 40}, 1000, 10, 990, {0, 13, 13, 27}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDUIScrollCtrl bar;
    bar.SetHorizontal(c.horizontal);
    bar.SetMax(c.max);
    bar.SetPage(c.page);
    bar.SetRect(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
    bar.SetScrollPos(c.pos);
    EXPECT_EQ(bar.GetThumbRect(), c.thumb);
  }
}

// Arrows and track of both orientations.
TEST(ScrollLayoutTest, ArrowsAndTrack) {
  CDUIScrollCtrl bar;
  bar.SetRect(0, 0, 13, 226);
  EXPECT_EQ(bar.GetFirstArrowRect(), (RECT{0, 0, 13, 13}));
  EXPECT_EQ(bar.GetSecondArrowRect(), (RECT{0, 213, 13, 226}));
  EXPECT_EQ(bar.GetTrackRect(), (RECT{0, 13, 13, 213}));
  bar.SetRect(20, 100, 220, 113);
  bar.LayoutHorz();
  EXPECT_EQ(bar.GetFirstArrowRect(), (RECT{20, 100, 33, 113}));
  EXPECT_EQ(bar.GetSecondArrowRect(), (RECT{207, 100, 220, 113}));
  EXPECT_EQ(bar.GetTrackRect(), (RECT{33, 100, 207, 113}));
}

// Zero and negative positions go to the top, positions past maximum - page to the end.
TEST(ScrollLayoutTest, SetScrollPosClamps) {
  const struct {
    int asked, pos;
  } cases[] = {{300, 300}, {0, 0}, {-5, 0}, {750, 750}, {751, 750}, {2000, 750}};
  CDUIScrollCtrl bar;
  bar.SetMax(1000);
  bar.SetPage(250);
  bar.SetRect(0, 0, 13, 226);
  for (const auto& c : cases) {
    bar.SetScrollPos(c.asked);
    EXPECT_EQ(bar.GetPos(), c.pos) << c.asked;
    EXPECT_EQ(bar.GetThumbPos(), c.pos) << c.asked;
  }
}

// Points on the arrows, the thumb, the track on either side of it, and off the bar.
TEST(ScrollLayoutTest, HitParts) {
  const struct {
    bool horizontal;
    int x, y, part;
  } cases[] = {
      {false, 6, 0, DUI_SP_FIRSTARROW},   {false, 6, 12, DUI_SP_FIRSTARROW}, {false, 6, 225, DUI_SP_SECONDARROW},
      {false, 6, 100, DUI_SP_THUMB},      {false, 6, 13, DUI_SP_TRACKBEFORE}, {false, 6, 212, DUI_SP_TRACKAFTER},
      {false, 13, 100, DUI_SP_NOWHERE},   {false, 6, 226, DUI_SP_NOWHERE},   {true, 0, 6, DUI_SP_FIRSTARROW},
      {true, 225, 6, DUI_SP_SECONDARROW}, {true, 100, 6, DUI_SP_THUMB},      {true, 20, 6, DUI_SP_TRACKBEFORE},
      {true, 200, 6, DUI_SP_TRACKAFTER},  {true, 100, 13, DUI_SP_NOWHERE},
  };
  for (const auto& c : cases) {
    CDUIScrollCtrl bar;
    bar.SetHorizontal(c.horizontal);
    bar.SetMax(1000);
    bar.SetPage(250);
    if (c.horizontal) bar.SetRect(0, 0, 226, 13);
    else bar.SetRect(0, 0, 13, 226);
    bar.SetScrollPos(375);  // thumb over 88..138 of the bar
    EXPECT_EQ(bar.HitPart(c.x, c.y), c.part) << c.horizontal << " " << c.x << "," << c.y;
  }
}

}  // namespace
