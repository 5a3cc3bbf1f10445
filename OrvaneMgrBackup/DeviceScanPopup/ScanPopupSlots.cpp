#include "DeviceScanPopup/ScanPopupSlots.h"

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
