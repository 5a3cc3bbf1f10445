/*
 * Turns the screen size and mode into fixed rectangles once, in the constructor; Slot and
 * StripCells do the remaining arithmetic on demand.
 */
#include "PhotoView/PhotoViewLayout.h"

namespace {

constexpr int kCell = 66;
constexpr int kSlot = 30;
constexpr int kSlotStep = 38;
constexpr int kTallScreen = 806;

}  // namespace

PhotoViewLayout::PhotoViewLayout(int w, int h, int mode)
    : toolbarLeft_(mode == 0 || mode == 2 ? (w - 220) / 2 : (w - 120) / 2), toolbarTop_(h - 136) {
  // The middle height of the picture in both cases below: at h = 1080 the picture runs from 187 to
  // 787 and m is 487.
  const int m = (h - 206) / 2 + 50;
  close = {w - 49, 0, w, 49};
  picture = h >= kTallScreen ? plat::ui::RECT{w / 2 - 400, (h - 806) / 2 + 50, w / 2 + 400, (h - 806) / 2 + 650}
                             : plat::ui::RECT{w / 2 - 400, 50, w / 2 + 400, h - 156};
  previous = {w / 2 - 440, m, w / 2 - 410, m + 30};
  next = {w / 2 + 410, m, w / 2 + 440, m + 30};
  const int stripWidth = StripCells(w) * kCell;
  strip = {(w - stripWidth) / 2, h - 86, (w - stripWidth) / 2 + stripWidth, h - 20};
  title = {w / 2 - 150, 20, w / 2 + 150, 40};
  centre = {w / 2 - 16, m};
}

plat::ui::RECT PhotoViewLayout::Slot(int index) const {
  const int left = toolbarLeft_ + index * kSlotStep;
  return {left, toolbarTop_, left + kSlot, toolbarTop_ + kSlot};
}

int PhotoViewLayout::StripCells(int width) {
  // An even count is rounded up: width 1366 gives 18, so 19 cells, 1254 pixels wide with 56 left
  // on each side.
  const int cells = (width - 132) / kCell;
  return cells % 2 == 0 ? cells + 1 : cells;
}
