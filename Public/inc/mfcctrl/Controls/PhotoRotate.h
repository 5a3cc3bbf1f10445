#pragma once

#include "plat/ui/Image.h"

// The picture turned by the angle in degrees (90: a quarter counter-clockwise, -90: a
// quarter clockwise) on a transparent picture just large enough to hold it, drawn with
// bilinear filtering. A null picture gives a null one.
plat::ui::Image RotatedImage(const plat::ui::Image& picture, int angle);
