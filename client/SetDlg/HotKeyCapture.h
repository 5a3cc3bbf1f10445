#pragma once

#include <string>

#include "UiLock/HotKey.h"

// The lock hot key being typed into the settings dialog's hot-key box: the modifiers held
// (2 Ctrl, 1 Alt added, 3 for Shift whatever else is held) and the pending key. A press
// with modifiers held and a valid key (0-9, A-Z, numeric pad) makes them the pending hot key
// and marks it captured; other keys are forgotten. Plain data, no window.
class HotKeyCapture {
 public:
  // The modifiers value of the held keys.
  static unsigned Modifiers(bool ctrl, bool alt, bool shift);

  // A key press with the modifiers held then; true when it captured a hot key.
  bool KeyDown(unsigned key, unsigned heldModifiers, bool lockPresent);
  // A key release with the modifiers still held; without a capture the pending key goes.
  void KeyUp(unsigned key, unsigned heldModifiers);
  // The box's text: the held modifiers and the pending key's name, or with none held the
  // pending hot key, else stored.
  std::wstring Text(const HotKey& stored) const;

  bool Captured() const { return captured_; }
  // The captured hot key; valid when Captured().
  HotKey Pending() const { return HotKey{modifiers_, key_}; }
  // Back to nothing typed (each time the dialog opens and after a save).
  void Reset() { *this = HotKeyCapture(); }

 private:
  unsigned held_ = 0;
  unsigned modifiers_ = 0;
  unsigned key_ = 0;
  bool captured_ = false;
};
