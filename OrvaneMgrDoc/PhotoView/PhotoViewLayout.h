#pragma once

#include <vector>

#include "plat/ui/Geometry.h"

// Where the photo preview's parts lie on a screen of width by height pixels. Mode 0 (the
// file manager) and 2 start the tool bar further left: they show more buttons.
struct PhotoViewLayout {
  PhotoViewLayout(int width, int height, int mode);

  plat::ui::RECT close;
  plat::ui::RECT picture;
  plat::ui::RECT previous;
  plat::ui::RECT next;
  plat::ui::RECT strip;
  plat::ui::RECT title;
  plat::POINT centre;  // where the loading animation and the zoom label go
  // The 30 x 30 tool bar slot with the index, 38 pixels apart.
  plat::ui::RECT Slot(int index) const;
  // Thumbnails the strip shows: as many 66-pixel cells as fit beside the margins, odd.
  static int StripCells(int width);

 private:
  int toolbarLeft_;
  int toolbarTop_;
};
