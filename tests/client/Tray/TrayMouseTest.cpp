// The icon's raw mouse events reach the handler cleaned: a left click adds one synthetic
// click, and a cursor that left the icon gives one leave event.
#include <gtest/gtest.h>

#include <QCursor>

#include "TrayFixture.h"
#include "Tray/TrayCodes.h"

using traytest::TrayTest;

namespace {

struct MouseCase {
  const char* name;
  std::vector<plat::UINT> raw;
  std::vector<plat::UINT> delivered;
};

std::vector<plat::UINT> Delivered(const std::vector<traytest::MouseEvent>& events) {
  std::vector<plat::UINT> out;
  for (const auto& e : events) out.push_back(e.event);
  return out;
}

}  // namespace

// Every raw event is passed on with the cursor and the handler id; a left button-up after
// a down adds the synthetic click once.
TEST_F(TrayTest, RawEventsAndTheSyntheticClick) {
  using namespace plat;
  const MouseCase cases[] = {
      {"click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, {WM_LBUTTONDOWN, WM_LBUTTONUP, tray::kSyntheticClick}},
      {"up alone", {WM_LBUTTONUP}, {WM_LBUTTONUP}},
      {"double click",
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
       {WM_LBUTTONDOWN, WM_LBUTTONUP, tray::kSyntheticClick, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {"right click", {WM_RBUTTONDOWN, WM_RBUTTONUP}, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
      {"down, move, up", {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP},
       {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, tray::kSyntheticClick}},
  };
  QCursor::setPos(40, 30);
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    for (UINT raw : c.raw) Mouse(raw);
    EXPECT_EQ(Delivered(events), c.delivered);
    for (const auto& e : events) {
      EXPECT_EQ(e.x, 40);
      EXPECT_EQ(e.y, 30);
      EXPECT_EQ(e.id, tray::kMessageId);
    }
  }
}

// The watcher waits without a time-out until a move on the icon. Then, at its next second,
// the cursor elsewhere gives one leave event, and the leave cancels a pending click; a cursor
// that stayed gives none. After the leave the watcher waits without a time-out again.
TEST_F(TrayTest, LeaveOnceTheCursorHasGone) {
  EXPECT_TRUE(AwaitWatchWait(plat::INFINITE));
  QCursor::setPos(40, 30);
  Mouse(plat::WM_MOUSEMOVE);
  WatchSecond();
  EXPECT_TRUE(events.size() == 1) << "the cursor has not moved: no leave";

  Mouse(plat::WM_LBUTTONDOWN);
  QCursor::setPos(300, 200);
  events.clear();
  WatchSecond();
  ASSERT_EQ(Delivered(events), std::vector<plat::UINT>{plat::WM_MOUSELEAVE});
  EXPECT_EQ(events[0].x, 300);

  events.clear();
  Mouse(plat::WM_LBUTTONUP);
  WatchSecond();  // the second the watcher began before the window took the leave
  EXPECT_TRUE(AwaitWatchWait(plat::INFINITE));
  QCursor::setPos(10, 10);
  Settle();
  EXPECT_EQ(Delivered(events), std::vector<plat::UINT>{plat::WM_LBUTTONUP}) << "no click after a leave, one leave";
}
