#pragma once

#include <string>

#include "plat/ui/Image.h"

// One picture of the icon maps: its file and, once asked for, its bitmap. The image layer
// keeps pixels as premultiplied ARGB, the form the DCs blend.
struct IconEntry {
  std::wstring path;
  plat::ui::Image image;

  // The image, loaded from path when still empty. A failed load leaves it empty and the
  // next call tries again. The address stays valid as long as the entry.
  plat::ui::Image* Loaded();
};
