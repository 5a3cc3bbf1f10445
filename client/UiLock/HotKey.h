#pragma once

#include <string>

// The lock hot key: modifier flags, key codes and the value the module stores
// (key * 16 + 2 for Ctrl + 1 for Alt).
inline constexpr unsigned kModCtrl = 0x2;
inline constexpr unsigned kModAlt = 0x1;
inline constexpr unsigned kDefaultHotKeyModifiers = kModCtrl | kModAlt;
inline constexpr unsigned kDefaultHotKey = 'K';
inline constexpr int kLockHotKeyId = 2014;

struct HotKey {
  unsigned modifiers = kDefaultHotKeyModifiers;
  unsigned key = kDefaultHotKey;
};

// '0'-'9', 'A'-'Z' and the numeric pad 0-9 (96-105).
bool IsValidHotKeyCode(unsigned key);
// The digit or capital letter, "Num 0" … "Num 9" for the pad; empty for any other key.
std::wstring GetKeyName(unsigned key);
// "Ctrl+", "Alt+" or "Ctrl+Alt+" and the key name; "无" without a modifier.
std::wstring GetHotKeyText(unsigned key, unsigned modifiers);

int EncodeHotKey(const HotKey& hotKey);
// No modifier flag reads as Ctrl+Alt; a key outside the valid codes reads as 'K'.
HotKey DecodeHotKey(int stored);
