#pragma once

#include "plat/WinTypes.h"

// Colours: COLORREF is 0x00BBGGRR as the client stores it; Color carries an alpha as well
// (0xAARRGGBB through FromArgb/ToArgb) for translucent drawing.
namespace plat::ui {

using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// A colour with straight (not premultiplied) alpha.
struct Color {
  BYTE a = 255;
  BYTE r = 0;
  BYTE g = 0;
  BYTE b = 0;

  static constexpr Color FromRgb(COLORREF c, BYTE alpha = 255) {
    return {alpha, GetRValue(c), GetGValue(c), GetBValue(c)};
  }
  static constexpr Color FromArgb(DWORD argb) {
    return {static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8),
            static_cast<BYTE>(argb)};
  }
  constexpr DWORD ToArgb() const {
    return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
  }
  constexpr COLORREF ToRgb() const { return RGB(r, g, b); }
  bool operator==(const Color&) const = default;
};

}  // namespace plat::ui
