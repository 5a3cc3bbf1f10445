/*
 * Copies bitmaps and changes the colours of 32-bit ones in place, through one shared pixel loop.
 */
#include "mfcctrl/Draw/BitmapOps.h"

#include <algorithm>
#include <cstring>

namespace {

// Calls change(pixel) on the four bytes of every pixel of a 32-bit bitmap.
template <typename Change>
void ForEachPixel(CImage& bitmap, Change change) {
  if (bitmap.IsNull() || bitmap.GetBPP() != 32) return;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    // The address is taken afresh for each row, so stepping by 4 only has to hold within a row.
    plat::BYTE* pixel = bitmap.GetPixelAddress(0, y);
    for (int x = 0; x < bitmap.GetWidth(); ++x, pixel += 4) change(pixel);
  }
}

// Rounds down: colour 200 at alpha 128 gives 25600 / 255 = 100.
plat::BYTE Premultiplied(int colour, int alpha) { return static_cast<plat::BYTE>(colour * alpha / 255); }

}  // namespace

bool CopyImage(CImage& dst, const CImage& src) {
  if (src.IsNull()) return false;
  dst.Create(src.GetWidth(), src.GetHeight(), src.GetBPP(), src.GetBPP() == 32);
  if (src.GetBPP() <= 8) dst.SetColorTable(src.GetColorTable());
  // Create gave dst the same width and depth, hence the same pitch, so all rows can be copied in
  // one block.
  std::memcpy(dst.GetBits(), src.GetBits(), static_cast<std::size_t>(src.GetPitch()) * src.GetHeight());
  return true;
}

void PremultiplyAlpha(CImage& bitmap) {
  ForEachPixel(bitmap, [](plat::BYTE* p) {
    for (int i = 0; i < 3; ++i) p[i] = Premultiplied(p[i], p[3]);
  });
}

void FadeImage(CImage& bitmap, double keep) {
  const double k = std::clamp(keep, 0.0, 1.0);
  ForEachPixel(bitmap, [k](plat::BYTE* p) {
    for (int i = 0; i < 3; ++i) {
      // With k 0.5, colour 100 becomes 127.5 + 50, cut to 177; alpha 128 then makes it 88. The
      // input must not be premultiplied yet, or alpha would count twice.
      const int towardsWhite = static_cast<int>(255 * (1 - k) + k * p[i]) & 0xFF;
      p[i] = Premultiplied(towardsWhite, p[3]);
    }
  });
}
