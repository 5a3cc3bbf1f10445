/*
 * Invalidates with background erase, then UpdateWindow paints without waiting for the queue.
 */
#include "Combo/ComboPaint.h"

#include "plat/ui/WindowApi.h"

void ComboRepaint(plat::HWND hwnd) {
  plat::ui::InvalidateRect(hwnd, nullptr, plat::TRUE);
  plat::ui::UpdateWindow(hwnd);
}
