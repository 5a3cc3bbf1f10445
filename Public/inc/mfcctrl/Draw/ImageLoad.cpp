/*
 * Loads picture files, either as they are or as opaque thumbnails scaled to a limit.
 * LoadScaledImage takes the size from ThumbnailSize and leaves the pixels to RenderThumbnail,
 * which composes on a white canvas and copies the result into the output bitmap.
 */
#include "mfcctrl/Draw/ImageLoad.h"

#include <algorithm>
#include <cmath>

#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"

namespace {

// The path with its file name matched against the folder without case.
std::string SpellingOnDisk(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  // Only the last path component is matched without case; the folder part must already be spelled
  // as on disk.
  return plat::FindNoCase(path.substr(0, slash), path.substr(slash + 1));
}

struct Size {
  int width;
  int height;
};

// A scaled side made even and kept within the limit; a side that scales below one pixel
// keeps two so that very long pictures still get a thumbnail.
int EvenWithin(long double side, int limit) {
  // The side is cut to an integer before it is made even: 35 becomes 36, and 0.35 becomes 1, then
  // 2. The limit has the last word, so an odd limit can still give an odd side.
  int value = std::max(static_cast<int>(side), 1);
  if (value % 2 != 0) ++value;
  return std::min(value, limit);
}

Size ThumbnailSize(plat::UINT w, plat::UINT h, int maxWidth, int maxHeight, int fit) {
  if (fit == 0) return {maxWidth, maxHeight};
  // Pictures that already fit are neither enlarged nor made even.
  if (w <= static_cast<plat::UINT>(maxWidth) && h <= static_cast<plat::UINT>(maxHeight)) {
    return {static_cast<int>(w), static_cast<int>(h)};
  }
  // For 200 x 100 in 70 x 76 the ratios are 0.35 and 0.76; the smaller one keeps both sides inside
  // and gives 70 x 36.
  const long double scale = std::min(static_cast<long double>(maxWidth) / w, static_cast<long double>(maxHeight) / h);
  return {EvenWithin(w * scale, maxWidth), EvenWithin(h * scale, maxHeight)};
}

}  // namespace

bool LoadImageFromFile(const std::wstring& path, plat::ui::Image* image) {
  if (!image) return false;
  std::string bytes;
  if (plat::ReadWholeFile(SpellingOnDisk(plat::ToUtf8(path)), &bytes) != plat::ERROR_SUCCESS) return false;
  plat::ui::Image decoded;
  decoded.LoadFromMemory(bytes.data(), bytes.size());
  *image = decoded;
  return true;
}

bool LoadScaledImage(const std::wstring& path, CImage* out, int maxWidth, int maxHeight, int fit) {
  plat::ui::Image picture;
  if (!out || !picture.Load(plat::ToUtf8(path))) return false;
  const Size size = ThumbnailSize(picture.GetWidth(), picture.GetHeight(), maxWidth, maxHeight, fit);
  return RenderThumbnail(picture, out, size.width, size.height);
}

bool RenderThumbnail(const plat::ui::Image& image, CImage* out, int width, int height) {
  if (!out || image.IsNull() || width < 1 || height < 1) return false;
  plat::ui::BufferDC canvas(width, height, plat::ui::Color{255, 255, 255, 255});
  canvas.DrawImage(image, plat::ui::RECT{0, 0, width, height});
  if (!out->Create(width, height, 32)) return false;
  for (int y = 0; y < height; ++y) {
    // The address is fetched afresh for each row, so nothing is assumed about how rows follow one
    // another in memory.
    plat::BYTE* pixel = out->GetPixelAddress(0, y);
    for (int x = 0; x < width; ++x, pixel += 4) {
      const plat::ui::Color c = canvas.GetPixel(x, y);
      // Bytes are stored blue, green, red, alpha, four per pixel to match the 32-bit bitmap.
      pixel[0] = c.b;
      pixel[1] = c.g;
      pixel[2] = c.r;
      pixel[3] = 255;
    }
  }
  return true;
}
