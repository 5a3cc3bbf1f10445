#pragma once

#include "plat/msg/Messages.h"

// Rectangles, points and sizes in the shape the client's drawing code uses. A RECT is
// half-open: it covers left <= x < right and top <= y < bottom.
namespace plat::ui {

using plat::POINT;

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  bool operator==(const RECT&) const = default;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
  bool operator==(const SIZE&) const = default;
};

constexpr LONG Width(const RECT& r) { return r.right - r.left; }
constexpr LONG Height(const RECT& r) { return r.bottom - r.top; }
constexpr RECT MakeRect(LONG left, LONG top, LONG right, LONG bottom) { return {left, top, right, bottom}; }

constexpr BOOL IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
constexpr BOOL PtInRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
constexpr RECT OffsetRect(const RECT& r, LONG dx, LONG dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
constexpr RECT InflateRect(const RECT& r, LONG dx, LONG dy) {
  return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

}  // namespace plat::ui
