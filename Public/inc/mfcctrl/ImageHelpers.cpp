/*
 * Wraps the image loader and the three-part drawing routine; loading goes through a local image,
 * copied out only after decoding has succeeded and the result is non-null.
 */
#include "mfcctrl/ImageHelpers.h"

#include "mfcctrl/Draw/ImageDraw.h"
#include "mfcctrl/Draw/ImageLoad.h"

int LoadImageToMemory(const std::wstring& path, plat::ui::Image* image) {
  plat::ui::Image loaded;
  if (!image || !LoadImageFromFile(path, &loaded) || loaded.IsNull()) return 0;
  *image = loaded;
  return 1;
}

void DrawThreeSlice(const plat::ui::Image& image, plat::ui::DC& dc, const plat::ui::RECT& dst, int leftCap,
                    int rightCap) {
  DrawImageThreePart(image, dc, dst, leftCap, rightCap);
}
