/*
 * Follows the pointer through a painter: a press on the gap and a move pull a selection band, a
 * press on an item may become a drag, and moves without a press change the hover. Press, move and
 * release share the painter's capture, band and armed drag, so a gesture has to be ended by a
 * release, a cancel or a loss of focus before the next one starts. Band points and rectangles are
 * in content coordinates, which include the scroll offset. The remaining tests cover drop targets,
 * skin pictures and the drawing of the empty image and the band.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PainterFixture.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"

namespace painter_test {
namespace {

class TrackTest : public PainterFixture {};

// Items are 90 x 30 at steps of 100 and 40, so a band from (95, 5) to (250, 50) touches columns 1
// and 2 of rows 0 and 1: items 1, 2, 5 and 6. Pointer positions outside are cut to the visible
// part, which moves with the scroll offset: the bottom limit is 120 unscrolled and 120 + 40 = 160
// when scrolled by 40. A band of zero width inside the gap touches nothing.
TEST_F(TrackTest, BandSelectsWhatItTouchesWithinTheClientArea) {
  struct Case {
    const char* name;
    int scrollY;
    POINT press;
    POINT to;
    plat::ui::RECT band;
    std::set<int> selected;
  } cases[] = {
      {"down and right", 0, kGap, {250, 50}, {95, 5, 250, 50}, {1, 2, 5, 6}},
      {"up and left", 0, {295, 75}, {150, 45}, {150, 45, 295, 75}, {5, 6}},
      {"beyond the client area", 0, kGap, {1000, 1000}, {95, 5, 399, 120}, {1, 2, 3, 5, 6, 7, 9, 10, 11}},
      {"above the client area", 0, {95, 75}, {-50, -50}, {0, 0, 95, 75}, {0, 4}},
      {"scrolled", 40, {95, 45}, {1000, 1000}, {95, 45, 399, 160}, {5, 6, 7, 9, 10, 11, 13, 14, 15}},
      {"a line between items", 0, {95, 5}, {95, 75}, {95, 5, 95, 75}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show("ffffffffffffffff");
    sy = c.scrollY;
    EXPECT_FALSE(Down(c.press));
    // The press only captures the mouse; the band exists from the first move on.
    EXPECT_TRUE(painter.HasCapture());
    EXPECT_TRUE(Move(c.to));
    EXPECT_TRUE(painter.IsBandActive());
    EXPECT_EQ(painter.GetBand(), c.band);
    EXPECT_EQ(Selected(), c.selected);
    // A release that ends a band keeps what the band selected, whereas a release on the gap
    // without a band clears the selection.
    EXPECT_EQ(Up(c.to), true);
    EXPECT_FALSE(painter.IsBandActive());
    EXPECT_FALSE(painter.HasCapture());
    EXPECT_EQ(Selected(), c.selected);
  }
}

// Scrolling moves the content under a pointer that may stand still, so the band is given the new
// position and offset. The corner of the press stays at (95, 5) in the content, although that is
// above the visible part after scrolling by 40, and the band now reaches into row 3, adding 9, 10,
// 13 and 14.
TEST_F(TrackTest, BandFollowsScrollingAndEndsOnCancel) {
  Show("ffffffffffffffff");
  EXPECT_FALSE(painter.UpdateBandAfterScroll(250, 50, 0, 0));  // no band yet
  Down(kGap);
  EXPECT_FALSE(painter.UpdateBandAfterScroll(250, 50, 0, 0));  // captured, no band yet
  Move({250, 50});
  EXPECT_TRUE(painter.UpdateBandAfterScroll(250, 130, 0, 40));
  EXPECT_EQ(painter.GetBand(), (plat::ui::RECT{95, 5, 250, 130}));
  EXPECT_EQ(Selected(), (std::set<int>{1, 2, 5, 6, 9, 10, 13, 14}));

  EXPECT_TRUE(painter.CancelTracking());
  EXPECT_FALSE(painter.IsBandActive());
  EXPECT_FALSE(painter.HasCapture());
  // With nothing left to cancel the result is false.
  EXPECT_FALSE(painter.CancelTracking());
}

// Either event can take the mouse away before a release arrives, so each must end the gesture and
// give up the capture itself. The focus loss reports VCC_LOST_FOCUS, the press outside the client
// area VCC_CLICK.
TEST_F(TrackTest, FocusLossAndNonClientPressEndTheBand) {
  Show("ffffffff");
  Down(kGap);
  Move({250, 50});
  sink.Take();
  EXPECT_TRUE(painter.OnKillFocus(nullptr));
  EXPECT_FALSE(painter.IsBandActive());
  EXPECT_FALSE(painter.HasCapture());
  EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_LOST_FOCUS, 0}}));

  // A press on an item waiting for the drag distance forgets it with the focus.
  Down(RowsPainter::Centre(1));
  Move(RowsPainter::Centre(1));
  painter.OnKillFocus(nullptr);
  EXPECT_FALSE(painter.IsDragArmed());
  // This move is far enough to start a drag, so it shows that the armed state is really gone.
  Move({RowsPainter::Centre(1).x + 50, RowsPainter::Centre(1).y});
  EXPECT_TRUE(TakePosted().empty());
  Up(RowsPainter::Centre(1));

  Down(kGap);
  sink.Take();
  EXPECT_TRUE(painter.OnNcLButtonDown(2, 0, 0));
  EXPECT_FALSE(painter.HasCapture());
  EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_CLICK, 0}}));
}

// The distance is taken on each axis separately and must be more than 10: (-10, 10) does not start
// a drag although its diagonal is about 14, while 11 on one axis does. Starting posts two
// messages, in this order, and disarms the drag, so further moves cannot start it twice. A drag
// that has not started stays armed until the release.
TEST_F(TrackTest, DragStartsBeyondTenPixelsFromTheFirstMove) {
  struct Case {
    const char* name;
    int dx;
    int dy;
    bool starts;
  } cases[] = {
      {"exactly ten across", 10, 0, false},  {"exactly ten down and left", -10, 10, false},
      {"eleven across", 11, 0, true},        {"eleven up", 0, -11, true},
      {"diagonal within", 7, -7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show("ffffffff");
    const POINT press = RowsPainter::Centre(1);
    Down(press);
    const POINT first{press.x + 30, press.y + 3};  // the origin, however far from the press
    EXPECT_FALSE(Move(first));
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_FALSE(Move({first.x + c.dx, first.y + c.dy}));
    const std::vector<plat::UINT> expected = c.starts
        ? std::vector<plat::UINT>{WM_PAINTER_START_DRAG, WM_PAINTER_STOP_FILE_DROP}
        : std::vector<plat::UINT>{};
    EXPECT_EQ(TakePosted(), expected);
    EXPECT_EQ(painter.IsDragArmed() != 0, !c.starts);
    Up(first);
    EXPECT_FALSE(painter.IsDragArmed());
  }
}

// The call that stretches a band after scrolling also runs the distance check when an item was
// pressed, and then no band appears.
TEST_F(TrackTest, DragStartsFromAPointOutsideTheClientArea) {
  Show("ffffffff");
  const POINT press = RowsPainter::Centre(1);
  Down(press);
  EXPECT_FALSE(Move(press));
  // The view's auto-scroll step reports the pointer beyond the bottom edge.
  EXPECT_FALSE(painter.UpdateBandAfterScroll(press.x, RowsPainter::kClientH + 5, 0, 0));
  EXPECT_EQ(TakePosted(), (std::vector<plat::UINT>{WM_PAINTER_START_DRAG, WM_PAINTER_STOP_FILE_DROP}));
  EXPECT_FALSE(painter.IsBandActive());
}

// Any one of the three conditions is enough to keep a press from arming a drag, so even a move of
// 50 pixels posts nothing.
TEST_F(TrackTest, NoDragFromSentSharesOrLinkLists) {
  TestCache sentShares(clock, CDrawBase::kCacheSentShares);
  CDataManager sharesData(&sentShares);
  sharesData.SetReady(1);
  struct Case {
    const char* name;
    CDataManager* data;
    int viewKind;
    int allowed;
  } cases[] = {
      {"sent shares", &sharesData, 3, 1},
      {"share-link list", &data, CDrawBase::kViewKindShareLinks, 1},
      {"drag not allowed", &data, 3, 0},
  };
  Show("ffffffff");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The painter is shared by the cases, so all three settings are made again each time. The last
    // case hands it the fixture's data, so the test does not end with the painter set to the local
    // sharesData.
    painter.SetViewData(c.data);
    painter.viewKind = c.viewKind;
    painter.SetDragAllowed(c.allowed);
    const POINT press = RowsPainter::Centre(1);
    Down(press);
    Move(press);
    Move({press.x + 50, press.y});
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_FALSE(painter.IsDragArmed());
    Up(press);
  }
}

// A move asks for a repaint only when the hovered item changes: going from the picture of 3 to its
// name does not, and neither does moving between two places off the items.
TEST_F(TrackTest, Hover) {
  Show("ffffffff");
  struct Step {
    POINT at;
    bool repaint;
    int hover;
  } steps[] = {
      {RowsPainter::Centre(3), true, 3},  {RowsPainter::NameCentre(3), false, 3}, {RowsPainter::Centre(6), true, 6},
      {kGap, true, -1},                   {{395, 115}, false, -1},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Move(step.at), step.repaint);
    EXPECT_EQ(painter.GetHoverIndex(), step.hover);
  }
  Move(RowsPainter::Centre(2));
  // Hovering counts as tracking, so cancelling returns true here without any button pressed.
  EXPECT_TRUE(painter.CancelTracking());
  EXPECT_EQ(painter.GetHoverIndex(), -1);
  EXPECT_TRUE(painter.OnMouseLeave());
}

// The part lies inside item 0, near its right edge. Leaving it straight into the gap passes no
// other spot of the item, so the gap must clear the part as well, or the hand cursor would stay.
TEST_F(TrackTest, PartHoverEndsOffTheItems) {
  Show("ffffffff");
  const POINT part{RowsPainter::kItemW - 2, 2};  // item 0's part
  struct Step {
    const char* name;
    POINT at;
    bool repaint;
    int part;
  } steps[] = {
      {"onto the part", part, true, 0},
      {"to the item's picture", RowsPainter::Centre(0), true, -1},
      {"onto the part again", part, true, 0},
      {"straight into the gap", {RowsPainter::kItemW + 2, 2}, true, -1},
      {"on in the gap", kGap, false, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(Move(step.at), step.repaint);
    EXPECT_EQ(painter.GetHoveredPart(), step.part);
    EXPECT_EQ(painter.HandCursor(), step.part != -1);
    EXPECT_EQ(painter.UpdateCursor(), step.part != -1);
  }
}

// The target is shown by adding it to the selection and is taken out again when the pointer leaves
// it. Folder 2 was selected before, so it is refused as a target and stays selected throughout.
// Folder 0 must remain the target on the second step, although by then it is selected too, through
// its own highlight.
TEST_F(TrackTest, DropTargetsAreFoldersOutsideTheDraggedSelection) {
  Show("dfdd");
  painter.SelectIndex(2);  // the dragged folder
  struct Step {
    const char* name;
    POINT at;
    bool changed;
    int target;
    std::set<int> selected;
  } steps[] = {
      {"a folder", RowsPainter::Centre(0), true, 0, {0, 2}},
      {"the same folder", RowsPainter::NameCentre(0), false, 0, {0, 2}},
      {"a file", RowsPainter::Centre(1), true, -1, {2}},
      {"the dragged folder", RowsPainter::Centre(2), false, -1, {2}},
      {"another folder", RowsPainter::Centre(3), true, 3, {2, 3}},
      {"the gap", kGap, true, -1, {2}},
      {"a folder again", RowsPainter::Centre(0), true, 0, {0, 2}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The index is compared only when a new target was found; the start value is no valid item, so
    // an index that was never written would fail.
    int index = -7;
    EXPECT_EQ(painter.TrackDropTarget(step.at.x, step.at.y, &index), step.changed);
    EXPECT_EQ(painter.GetDropTargetIndex(), step.target);
    if (step.changed && step.target >= 0) {
      EXPECT_EQ(index, step.target);
    }
    EXPECT_EQ(Selected(), step.selected);
  }
  EXPECT_TRUE(painter.ClearDropTarget());
  EXPECT_EQ(Selected(), (std::set<int>{2}));
  EXPECT_FALSE(painter.ClearDropTarget());
}

// The host answers by writing a pointer into the slot. A name it does not know must give null even
// right after a hit, so the earlier picture may not linger there.
TEST_F(TrackTest, SkinPicturesComeThroughTheSharedSlot) {
  plat::ui::Image picture;
  std::vector<std::wstring> asked;
  CDrawBase::SetPictureHost([&](int code, const CacheItem*, const std::wstring& name, plat::ui::Image** slot) {
    EXPECT_EQ(code, kPictureNamed);
    asked.push_back(name);
    *slot = name == L"IconMouseOn" ? &picture : nullptr;
  });
  EXPECT_EQ(painter.GetSkinPicture(L"IconMouseOn"), &picture);
  EXPECT_EQ(painter.GetSkinPicture(L"Missing"), nullptr);
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"IconMouseOn", L"Missing"}));
  // The host is static and its lambda refers to locals of this test, so it has to be removed
  // before they go out of scope.
  CDrawBase::SetPictureHost(nullptr);
  EXPECT_EQ(painter.GetSkinPicture(L"IconMouseOn"), nullptr);
}

// Without a path, or with a file that cannot be loaded, nothing counts as drawn. The 20 x 10
// picture starts at (200 - 20) / 2 = 90 and (100 - 10) / 2 = 45, so it covers columns 90 to 109
// and rows 45 to 54; the checks sit on both sides of its left and right edges.
TEST_F(TrackTest, EmptyImageIsCentred) {
  plat::ui::BufferDC dc(200, 100, plat::ui::Color{255, 255, 255, 255});
  EXPECT_FALSE(painter.DrawEmptyImage(dc, 200, 100));  // no path
  painter.SetEmptyImagePath(plat::FromUtf8(dir.File("missing.png")));
  EXPECT_FALSE(painter.DrawEmptyImage(dc, 200, 100));

  plat::ui::BufferDC picture(20, 10, plat::ui::Color{255, 200, 0, 0});
  ASSERT_TRUE(picture.SavePng(dir.File("empty.png")));
  painter.SetEmptyImagePath(plat::FromUtf8(dir.File("empty.png")));
  EXPECT_TRUE(painter.DrawEmptyImage(dc, 200, 100));
  EXPECT_EQ(dc.GetPixel(90, 45), (plat::ui::Color{255, 200, 0, 0}));
  EXPECT_EQ(dc.GetPixel(109, 54), (plat::ui::Color{255, 200, 0, 0}));
  EXPECT_EQ(dc.GetPixel(89, 45), (plat::ui::Color{255, 255, 255, 255}));
  EXPECT_EQ(dc.GetPixel(110, 54), (plat::ui::Color{255, 255, 255, 255}));
}

// The checked inner pixel lies in the gap, where no item is painted, so its colour before the band
// is known to be white.
TEST_F(TrackTest, BandIsDrawnShiftedDarkenedAndOutlined) {
  Show("ffffffffffffffff");
  sy = 40;
  Down({95, 45});
  Move({250, 100});
  plat::ui::BufferDC dc(RowsPainter::kClientW, RowsPainter::kClientH, plat::ui::Color{255, 255, 255, 255});
  painter.Paint(RowsPainter::kClientW, RowsPainter::kClientH, 0, sy, dc);
  // The band (95, 45)-(250, 100) lies at (95, 5)-(250, 60) in the client area.
  EXPECT_EQ(dc.GetPixel(95, 5).ToRgb(), CDrawBase::kBandColour);
  // Right and bottom are exclusive, so the last outlined pixel is one short of (250, 60).
  EXPECT_EQ(dc.GetPixel(249, 59).ToRgb(), CDrawBase::kBandColour);
  const plat::ui::Color inside = dc.GetPixel(96, 20);  // the gap: white darkened by 20/255
  EXPECT_NEAR(inside.r, 255 - 20, 1);
  EXPECT_EQ(inside.r, inside.b);
  EXPECT_EQ(dc.GetPixel(95, 61), (plat::ui::Color{255, 255, 255, 255}));
  dc.SavePng(plat::ui::ScreenshotDir() + "/painter-band.png");
  Up({250, 100});
}

}  // namespace
}  // namespace painter_test
