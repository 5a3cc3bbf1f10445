#pragma once

#include <QImage>

#include "plat/ui/BufferDC.h"

namespace plat::ui {

// Direct access to a buffer's pixels for Qt painting into it (rendering widgets).
struct BufferAccess {
  // Ends the buffer's own painter first; valid until the next drawing call or Resize.
  static QImage& Pixels(BufferDC& dc) {
    dc.EndPainting();
    return *dc.image_;
  }
};

}  // namespace plat::ui
