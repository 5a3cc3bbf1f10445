#pragma once

#include <QRect>
#include <QSize>

namespace plat::skin {

// Which edges of its container an element keeps its distance to when the container
// changes size from its design size. Left and top alone (the default) keep the place;
// right alone moves with the right edge; left and right stretch; neither keeps the centre.
enum Anchor : unsigned {
  kAnchorLeft = 1,
  kAnchorTop = 2,
  kAnchorRight = 4,
  kAnchorBottom = 8,
};

// An element's layout values: its rectangle relative to its container at the container's
// design size, and its anchors.
struct Layout {
  QRect design;  // left, top, width, height as written in the form
  unsigned anchors = kAnchorLeft | kAnchorTop;

  // The rectangle inside a container placed at parent whose design size is designSize.
  QRect Resolve(const QRect& parent, const QSize& designSize) const;
  // The design rectangle that resolves to current inside that container.
  QRect Unresolve(const QRect& current, const QRect& parent, const QSize& designSize) const;
};

}  // namespace plat::skin
