#pragma once

#include "plat/ui/BufferDC.h"
#include "plat/ui/DC.h"
#include "plat/ui/Image.h"

// A picture drawn as a horizontal bar in three parts (DrawImageThreePart) again and again
// at the same place along the row, as the rows of a list draw their hover and selection
// pictures: the bar is stretched once into a buffer of its own and each later draw of the
// same picture between the same left and right edges copies it, whatever its top. A
// different picture (another image object, not merely equal pixels) or other edges stretch
// it again. The pixels come out as DrawImageThreePart's on a DC whose origin is the bar's
// client's, as a window's buffer and a buffer of the client's size have; a bar narrower
// than its two caps is drawn directly. GUI thread only.
class CThreePartBar {
 public:
  CThreePartBar(int leftCap, int rightCap) : leftCap_(leftCap), rightCap_(rightCap) {}

  // DrawImageThreePart(picture, dc, dst, leftCap, rightCap); a null picture draws nothing.
  void Draw(const plat::ui::Image& picture, plat::ui::DC& dc, const plat::ui::RECT& dst);

 private:
  // The bar is stretched for this picture between these edges.
  bool Holds(const plat::ui::Image& picture, const plat::ui::RECT& dst) const;
  // Stretches the bar into the buffer at the place it has in the client (no part of it left
  // of the client's edge), so that every pixel is sampled as a direct draw samples it.
  void Stretch(const plat::ui::Image& picture, const plat::ui::RECT& dst);

  int leftCap_;
  int rightCap_;
  plat::ui::Image picture_;  // the copy keeps the pixels, and so their identity, alive
  plat::LONG left_ = 0;
  plat::LONG right_ = 0;
  plat::ui::BufferDC bar_{0, 0};
};
