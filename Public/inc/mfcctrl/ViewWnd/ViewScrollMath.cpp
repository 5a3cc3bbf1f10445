/*
 * Pure scrolling arithmetic, without windows or stored state: one part decides which bars a view
 * shows and where, the other calculates one auto-scroll step. The caller passes in sizes and
 * offsets and applies the results itself.
 */
#include "mfcctrl/ViewWnd/ViewScrollMath.h"

#include <algorithm>

ViewBarLayout LayoutViewBars(int clientWidth, int clientHeight, int contentWidth, int contentHeight) {
  ViewBarLayout layout;
  layout.horizontal = clientWidth < contentWidth;
  layout.vertical = clientHeight < contentHeight;
  const int right = clientWidth;
  const int bottom = clientHeight;
  const int t = kViewBarThickness;
  // A page is the client length less the strip that the other bar covers.
  layout.verticalPage = clientHeight - (layout.horizontal ? t : 0);
  layout.horizontalPage = clientWidth - (layout.vertical ? t : 0);
  const int verticalBottom = layout.horizontal ? bottom - t : bottom;
  const int horizontalRight = layout.vertical ? right - t : right;
  if (layout.vertical) layout.verticalRect = {right - t, 0, right, verticalBottom};
  if (layout.horizontal) layout.horizontalRect = {0, bottom - t, horizontalRight, bottom};
  return layout;
}

namespace {

struct AxisStep {
  int offset;
  bool finished;
};

AxisStep MoveAxis(int offset, int delta, int limit) {
  const int top = std::max(0, limit);
  const int moved = std::clamp(offset + delta, 0, top);
  // Finished means that nothing moved or an end was reached. Offset 95 with delta 10 and limit 100
  // gives 100, finished; content smaller than the client area gives a limit of 0.
  return {moved, moved == offset || moved == 0 || moved == top};
}

int VerticalDelta(int distance, int clientHeight) {
  // Distance 9 gives 5 and distance 15 gives 10; from 20 on, a client height of 600 gives 300.
  if (distance < 10) return 5;
  if (distance < 20) return 10;
  return clientHeight / 2;
}

}  // namespace

AutoScrollStep StepAutoScroll(const ViewScrollState& state, plat::POINT pointer) {
  AutoScrollStep step{state.horizontalOffset, state.verticalOffset, true};
  const int verticalLimit = state.contentHeight - state.clientHeight;
  const int horizontalLimit = state.contentWidth - state.clientWidth;
  // The vertical axis goes first: a pointer beyond a corner scrolls only vertically. Inside the
  // client area the offsets stay and the step is finished.
  if (pointer.y < 0 || pointer.y >= state.clientHeight) {
    const bool up = pointer.y < 0;
    const int distance = up ? -pointer.y : pointer.y - state.clientHeight;
    const int delta = VerticalDelta(distance, state.clientHeight);
    const AxisStep axis = MoveAxis(state.verticalOffset, up ? -delta : delta, verticalLimit);
    step.verticalOffset = axis.offset;
    step.finished = axis.finished;
  } else if (pointer.x < 0 || pointer.x >= state.clientWidth) {
    const AxisStep axis = MoveAxis(state.horizontalOffset, pointer.x < 0 ? -5 : 5, horizontalLimit);
    step.horizontalOffset = axis.offset;
    step.finished = axis.finished;
  }
  return step;
}
