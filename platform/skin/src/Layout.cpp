#include "Layout.h"

namespace plat::skin {
namespace {

// How far one axis's near and far edges move when the container grows by delta.
struct Shift {
  int nearEdge = 0;
  int farEdge = 0;
};

Shift AxisShift(bool nearAnchor, bool farAnchor, int delta) {
  if (nearAnchor && farAnchor) return {0, delta};
  if (farAnchor) return {delta, delta};
  if (nearAnchor) return {0, 0};
  return {delta / 2, delta / 2};
}

Shift HorizontalShift(unsigned anchors, int delta) {
  return AxisShift(anchors & kAnchorLeft, anchors & kAnchorRight, delta);
}

Shift VerticalShift(unsigned anchors, int delta) {
  return AxisShift(anchors & kAnchorTop, anchors & kAnchorBottom, delta);
}

// Moves r's edges by the shifts (sign +1) or back (sign -1); QRect's right() and bottom()
// are inclusive, so the far edges are handled as exclusive coordinates.
QRect Apply(const QRect& r, Shift h, Shift v, int sign) {
  const int left = r.left() + sign * h.nearEdge;
  const int top = r.top() + sign * v.nearEdge;
  const int right = r.left() + r.width() + sign * h.farEdge;
  const int bottom = r.top() + r.height() + sign * v.farEdge;
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

QRect Layout::Resolve(const QRect& parent, const QSize& designSize) const {
  const Shift h = HorizontalShift(anchors, parent.width() - designSize.width());
  const Shift v = VerticalShift(anchors, parent.height() - designSize.height());
  return Apply(design, h, v, +1).translated(parent.topLeft());
}

QRect Layout::Unresolve(const QRect& current, const QRect& parent, const QSize& designSize) const {
  const Shift h = HorizontalShift(anchors, parent.width() - designSize.width());
  const Shift v = VerticalShift(anchors, parent.height() - designSize.height());
  return Apply(current.translated(-parent.topLeft()), h, v, -1);
}

}  // namespace plat::skin
