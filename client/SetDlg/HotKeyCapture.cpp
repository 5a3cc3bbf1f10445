/*
 * Tracks held modifiers apart from the captured combination, so the text can follow the keys and
 * fall back to the capture once they are released.
 */
#include "SetDlg/HotKeyCapture.h"

unsigned HotKeyCapture::Modifiers(bool ctrl, bool alt, bool shift) {
  // Shift alone already gives 3, the same as Ctrl with Alt.
  if (shift) return kModCtrl | kModAlt;
  return (ctrl ? kModCtrl : 0u) | (alt ? kModAlt : 0u);
}

bool HotKeyCapture::KeyDown(unsigned key, unsigned heldModifiers, bool lockPresent) {
  held_ = heldModifiers;
  if (held_ == 0 || !lockPresent) return false;
  if (!IsValidHotKeyCode(key)) {
    // An unusable key leaves an earlier capture intact.
    if (!captured_) key_ = 0;
    return false;
  }
  modifiers_ = held_;
  key_ = key;
  captured_ = true;
  return true;
}

void HotKeyCapture::KeyUp(unsigned key, unsigned heldModifiers) {
  held_ = heldModifiers;
  if (!captured_ && key == key_) key_ = 0;
}

std::wstring HotKeyCapture::Text(const HotKey& stored) const {
  if (held_ != 0) return GetHotKeyText(key_, held_);
  if (modifiers_ != 0 && key_ != 0) return GetHotKeyText(key_, modifiers_);
  return GetHotKeyText(stored.key, stored.modifiers);
}
