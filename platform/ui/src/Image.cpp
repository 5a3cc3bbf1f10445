/*
 * Decodes pictures from files, encoded bytes or raw BGRA rows into premultiplied ARGB pixels. Load
 * reads the whole file and passes it to LoadFromMemory. Copies of an Image share one constant
 * pixel buffer; a successful load puts a new buffer in place, so other copies keep theirs, and a
 * failed load leaves the old picture.
 */
#include "plat/ui/Image.h"

#include <QImage>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "QtConvert.h"
#include "plat/UniqueFd.h"

namespace plat::ui {

namespace {

// The whole file, or false when it cannot be opened or read completely.
bool ReadWhole(const std::string& path, std::string* bytes) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return false;
  const int fd = file.Get();
  struct stat info {};
  // Only a regular file has a size that tells how much to read; folders and pipes are refused.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) {
    bytes->resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (ok && done < bytes->size()) {
      const ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
      // A read interrupted by a signal is tried again. Reading 0 bytes before the expected size
      // means the file has shrunk, and the load fails.
      ok = n > 0 || (n < 0 && errno == EINTR);
      if (n > 0) done += static_cast<std::size_t>(n);
    }
  }
  return ok;
}

const QImage& EmptyImage() {
  static const QImage empty;
  return empty;
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;
Image::Image(const Image&) = default;
Image& Image::operator=(const Image&) = default;

bool Image::Load(const std::string& path) {
  std::string bytes;
  return ReadWhole(path, &bytes) && LoadFromMemory(bytes.data(), bytes.size());
}

bool Image::LoadFromMemory(const void* data, std::size_t size) {
  // The size is passed to Qt as an int, so anything larger is refused before the cast.
  if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return false;
  QImage decoded;
  if (!decoded.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size))) return false;
  pixels_ = std::make_shared<const QImage>(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return true;
}

Image Image::FromBgra(int width, int height, const void* bits, int pitch, bool premultipliedAlpha) {
  Image image;
  // A row needs four bytes a pixel, so a width of 10 needs a pitch of at least 40; a larger pitch
  // is padding and is skipped.
  if (width < 1 || height < 1 || !bits || pitch < width * 4) return image;
  QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
  const auto* source = static_cast<const uchar*>(bits);
  for (int y = 0; y < height; ++y) {
    const uchar* in = source + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
    auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < width; ++x, in += 4) {
      // Without premultiplied alpha the fourth byte is ignored and the picture is opaque.
      const int a = premultipliedAlpha ? in[3] : 255;
      // A premultiplied colour may not exceed its alpha: red 130 at alpha 100 is stored as 100.
      out[x] = qRgba(std::min<int>(in[2], a), std::min<int>(in[1], a), std::min<int>(in[0], a), a);
    }
  }
  image.pixels_ = std::make_shared<const QImage>(std::move(pixels));
  return image;
}

bool Image::IsNull() const { return !pixels_ || pixels_->isNull(); }
UINT Image::GetWidth() const { return IsNull() ? 0 : static_cast<UINT>(pixels_->width()); }
UINT Image::GetHeight() const { return IsNull() ? 0 : static_cast<UINT>(pixels_->height()); }

Color Image::GetPixel(int x, int y) const {
  if (IsNull() || !pixels_->valid(x, y)) return Color{0, 0, 0, 0};
  return FromPremultiplied(pixels_->pixel(x, y));
}

const QImage& Image::Pixels() const { return IsNull() ? EmptyImage() : *pixels_; }

// Divides the alpha out again: red 64 at alpha 128 comes back as about 128, with the alpha
// unchanged.
Color FromPremultiplied(unsigned int argb) {
  const QRgb straight = qUnpremultiply(argb);
  return Color{static_cast<BYTE>(qAlpha(straight)), static_cast<BYTE>(qRed(straight)),
               static_cast<BYTE>(qGreen(straight)), static_cast<BYTE>(qBlue(straight))};
}

}  // namespace plat::ui
