#pragma once

#include "plat/ui/Geometry.h"

// Where a view's two scroll bars go for a client area and a content size, and how far one
// auto-scroll step moves while a band is dragged outside the view. Pure functions.

inline constexpr int kViewBarThickness = 13;

struct ViewBarLayout {
  bool vertical = false;
  bool horizontal = false;
  plat::ui::RECT verticalRect;
  plat::ui::RECT horizontalRect;
  int verticalPage = 0;    // the visible height the vertical bar scrolls over
  int horizontalPage = 0;  // the visible width the horizontal bar scrolls over
};

// A bar shows when the content is larger than the client area along it; the other bar then
// takes kViewBarThickness off its page and its length.
ViewBarLayout LayoutViewBars(int clientWidth, int clientHeight, int contentWidth, int contentHeight);

struct ViewScrollState {
  int clientWidth = 0;
  int clientHeight = 0;
  int contentWidth = 0;
  int contentHeight = 0;
  int horizontalOffset = 0;
  int verticalOffset = 0;
};

struct AutoScrollStep {
  int horizontalOffset = 0;
  int verticalOffset = 0;
  bool finished = true;  // nothing more to scroll: the step did not move or reached an end
};

// One step towards a pointer outside the client area (client coordinates): above or below
// it the vertical offset moves 5 pixels when the pointer is less than 10 beyond the edge,
// 10 when less than 20, else half the client height; left or right of it (and vertically
// inside) the horizontal offset moves 5 pixels. Offsets stay within 0 .. content - client.
AutoScrollStep StepAutoScroll(const ViewScrollState& state, plat::POINT pointer);
