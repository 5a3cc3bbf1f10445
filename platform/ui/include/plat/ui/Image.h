#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "plat/Export.h"
#include "plat/ui/Color.h"

class QImage;

namespace plat::ui {

// A decoded picture (PNG, JPEG, BMP, GIF's first frame) with per-pixel alpha, in the shape
// of the client's image objects. Copies share the pixels (they are never changed after
// loading). Drawing goes through a DC (DC::DrawImage, DrawNineGrid). Any thread may load;
// drawing is done where the DC lives.
class ORVANE_EXPORT Image {
 public:
  Image();
  ~Image();
  Image(const Image&);
  Image& operator=(const Image&);

  // Reads the file whole into memory and closes it before decoding, so no image file stays
  // open. UTF-8 path. false, with this image unchanged, when the file cannot be read
  // completely or is no picture.
  bool Load(const std::string& path);
  bool LoadFromMemory(const void* data, std::size_t size);
  // A picture of width x height pixels from rows of blue, green, red and alpha bytes, pitch
  // bytes apart. With premultipliedAlpha the colours are taken as premultiplied by alpha
  // (a colour above its alpha counts as the alpha); without, the fourth byte is ignored and
  // the picture is opaque. A null image for a size below 1, null bits or a pitch shorter
  // than a row.
  static Image FromBgra(int width, int height, const void* bits, int pitch, bool premultipliedAlpha);

  bool IsNull() const;
  UINT GetWidth() const;   // 0 when null
  UINT GetHeight() const;
  // Straight-alpha colour of a pixel; transparent black outside the picture.
  Color GetPixel(int x, int y) const;

  // Premultiplied ARGB pixels for the DC implementations; an empty image when null.
  const QImage& Pixels() const;

 private:
  std::shared_ptr<const QImage> pixels_;
};

}  // namespace plat::ui
