#pragma once

// The screen slots of the scan pop-ups, one per device, so that they do not cover each
// other: slot n sits 120 + 90 n pixels from the top. GUI thread only.
class ScanPopupSlots {
 public:
  static constexpr int kSlots = 10;
  static constexpr int kFull = kSlots;  // what Take answers when every slot is in use

  // Frees every slot (the module does so when it makes its views).
  static void Reset();
  // The first free slot, now in use; kFull when none is free.
  static int Take();
  static void Free(int slot);
  static int Top(int slot) { return 120 + 90 * slot; }
};
