#pragma once

#include <optional>

#include "plat/ui/Geometry.h"

// The screen slots of the scan pop-ups, one per device, so that they do not cover each
// other: slot n sits 120 + 90 n pixels from the top. GUI thread only.
class ScanPopupSlots {
 public:
  static constexpr int kSlots = 10;
  static constexpr int kFull = kSlots;  // what Take answers when every slot is in use
  static constexpr int kRightGap = 20;  // between an open pop-up and the work area's right edge
  static constexpr int kGap = 8;        // between a pop-up and the window it keeps clear of

  // Frees every slot (the module does so when it makes its views).
  static void Reset();
  // The first free slot, now in use; kFull when none is free.
  static int Take();
  static void Free(int slot);
  static int Top(int slot) { return 120 + 90 * slot; }

  // Where a pop-up of the slot (width x height) stands once slid in: kRightGap in from the
  // work area's right edge at the slot's height. When it would cover the window to keep
  // clear of (the floating drop window), it stands below that window, and so do the slots
  // below it, keeping their distances; left of that window when the work area has no room
  // below. Always inside the work area.
  static plat::ui::POINT OpenPlace(int slot, const plat::ui::RECT& work, const std::optional<plat::ui::RECT>& clear,
                                   int width, int height);
};
