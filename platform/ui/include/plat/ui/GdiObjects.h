#pragma once

#include "plat/ui/Color.h"

// Pens and brushes are plain values: nothing to select back or delete.
namespace plat::ui {

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  Color color;
  bool operator==(const Pen&) const = default;
};

struct Brush {
  Color color{255, 255, 255, 255};
  bool operator==(const Brush&) const = default;
};

inline Pen CreatePen(int style, int width, COLORREF color) { return {style, width, Color::FromRgb(color)}; }
inline Brush CreateSolidBrush(COLORREF color) { return {Color::FromRgb(color)}; }

}  // namespace plat::ui
