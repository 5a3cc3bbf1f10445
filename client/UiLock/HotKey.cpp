/*
 * Checks, names and packs the lock hot key, a virtual-key code with Ctrl and Alt flags.
 */
#include "UiLock/HotKey.h"

namespace {

constexpr unsigned kNumPad0 = 96;
constexpr unsigned kNumPad9 = 105;

}  // namespace

bool IsValidHotKeyCode(unsigned key) {
  // These are key codes, not characters: 'a' is 97 and would count as Num 1.
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= kNumPad0 && key <= kNumPad9);
}

std::wstring GetKeyName(unsigned key) {
  // Tested first, because IsValidHotKeyCode also accepts these codes and 97 would come out as "a".
  if (key >= kNumPad0 && key <= kNumPad9) return L"Num " + std::to_wstring(key - kNumPad0);
  if (IsValidHotKeyCode(key)) return std::wstring(1, static_cast<wchar_t>(key));
  return {};
}

std::wstring GetHotKeyText(unsigned key, unsigned modifiers) {
  const bool ctrl = (modifiers & kModCtrl) != 0;
  const bool alt = (modifiers & kModAlt) != 0;
  if (!ctrl && !alt) return L"无";
  std::wstring text;
  if (ctrl) text += L"Ctrl+";
  if (alt) text += L"Alt+";
  return text + GetKeyName(key);
}

int EncodeHotKey(const HotKey& hotKey) {
  // Ctrl+Alt+K gives 75 * 16 + 3 = 1203; DecodeHotKey gets the flags 3 from the low bits and the
  // key from 1203 / 16 = 75.
  return static_cast<int>(hotKey.key * 16 + (hotKey.modifiers & (kModCtrl | kModAlt)));
}

HotKey DecodeHotKey(int stored) {
  HotKey hotKey;
  const unsigned value = static_cast<unsigned>(stored);
  const unsigned flags = value & (kModCtrl | kModAlt);
  hotKey.modifiers = flags == 0 ? kDefaultHotKeyModifiers : flags;
  const unsigned key = value / 16;
  hotKey.key = IsValidHotKeyCode(key) ? key : kDefaultHotKey;
  return hotKey;
}
