/*
 * Hands out numbered places from one process-wide table and works out where the pop-up of a place
 * stands.
 */
#include "DeviceScanPopup/ScanPopupSlots.h"

#include <algorithm>
#include <array>

namespace {

std::array<bool, ScanPopupSlots::kSlots> g_inUse{};

}  // namespace

void ScanPopupSlots::Reset() { g_inUse.fill(false); }

int ScanPopupSlots::Take() {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!g_inUse[slot]) {
      g_inUse[slot] = true;
      return slot;
    }
  }
  return kFull;
}

void ScanPopupSlots::Free(int slot) {
  if (slot >= 0 && slot < kSlots) g_inUse[slot] = false;
}

namespace {

bool Overlap(const plat::ui::RECT& a, const plat::ui::RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

plat::ui::POINT ScanPopupSlots::OpenPlace(int slot, const plat::ui::RECT& work,
                                          const std::optional<plat::ui::RECT>& clear, int width, int height) {
  plat::ui::POINT at{work.right - kRightGap - width, Top(slot)};
  if (clear && clear->left < at.x + width && at.x < clear->right && clear->top < at.y + height) {
    // With a window in the way from y 100 to 300, slots move down by 300 + 8 - 120 = 188: slot 0
    // to 308, slot 1 to 398, still 90 apart.
    at.y += std::max(0, static_cast<int>(clear->bottom) + kGap - Top(0));
  }
  at.y = std::max(work.top, std::min(at.y, work.bottom - height));
  // Tested after the clamp, which may have pushed the pop-up back up over the window.
  if (clear && Overlap(*clear, {at.x, at.y, at.x + width, at.y + height})) at.x = clear->left - kGap - width;
  at.x = std::max(work.left, at.x);
  return at;
}
