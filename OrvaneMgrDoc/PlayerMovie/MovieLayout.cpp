/*
 * Computes the two movie layouts from the client size and tests points against their rectangles.
 */
#include "PlayerMovie/MovieLayout.h"

namespace {

constexpr int kBar = 40;
constexpr int kButton = 28;

MovieLayout VideoLayout(int w, int h) {
  MovieLayout l;
  const int top = h - kBar + 6;
  l.picture = {0, 0, w, h - kBar};
  l.play = {8, top, 8 + kButton, top + kButton};
  // right moves leftwards as buttons are placed. At w = 640 fullscreen spans 604 to 632 and share
  // 496 to 524; the time then takes 392 to 488 and the progress bar 46 to 382.
  int right = w - 8;
  for (plat::ui::RECT* button : {&l.fullscreen, &l.download, &l.link, &l.share}) {
    *button = {right - kButton, top, right, top + kButton};
    right -= kButton + 8;
  }
  l.time = {right - 96, top, right, top + kButton};
  l.progress = {l.play.right + 10, top + 10, l.time.left - 10, top + 18};
  return l;
}

MovieLayout MusicLayout(int w, int) {
  MovieLayout l;
  l.play = {12, 7, 56, 51};
  l.title = {62, 8, w - 20, 26};
  l.progress = {62, 34, 226, 40};
  l.time = {230, 26, w - 4, 48};
  l.close = {w - 15, 4, w - 3, 16};
  return l;
}

}  // namespace

MovieLayout MovieLayout::For(MovieKind kind, int width, int height) {
  return kind == MovieKind::Video ? VideoLayout(width, height) : MusicLayout(width, height);
}

// Right and bottom edges are excluded, so touching rectangles never both hold a point.
bool RectHolds(const plat::ui::RECT& rect, plat::POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}
