/*
 * Turns downloaded picture bytes into an opaque image and puts it in a skin control.
 * ShowPictureOnBlack decodes the bytes, OverBlack blends each pixel with black, and the result is
 * rebuilt from the raw rows. The control is touched only after decoding has succeeded.
 */
#include "LoginDlg/VerifyPicture.h"

#include <cstdint>
#include <vector>

#include "plat/skin/SkinKit.h"
#include "plat/ui/Image.h"

namespace loginpages {

namespace {

constexpr int kBytesPerPixel = 4;

// Each pixel's colour times its alpha, as opaque BGRA rows.
std::vector<std::uint8_t> OverBlack(const plat::ui::Image& image) {
  const int width = static_cast<int>(image.GetWidth());
  const int height = static_cast<int>(image.GetHeight());
  // Widened before multiplying, so the size is not computed in int.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(width) * height * kBytesPerPixel);
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const plat::ui::Color c = image.GetPixel(x, y);
      // Blending with black leaves colour * alpha / 255, rounded down: 200 at alpha 128 gives 100,
      // and alpha 0 gives black. Blue comes first to match the BGRA order.
      bits[at++] = static_cast<std::uint8_t>(c.b * c.a / 255);
      bits[at++] = static_cast<std::uint8_t>(c.g * c.a / 255);
      bits[at++] = static_cast<std::uint8_t>(c.r * c.a / 255);
      bits[at++] = 255;
    }
  }
  return bits;
}

}  // namespace

bool ShowPictureOnBlack(plat::skin::CtrlBase* control, const std::string& bytes) {
  plat::ui::Image decoded;
  if (bytes.empty() || !decoded.LoadFromMemory(bytes.data(), bytes.size())) return false;
  const std::vector<std::uint8_t> bits = OverBlack(decoded);
  const int width = static_cast<int>(decoded.GetWidth());
  // The row stride is width * 4 because OverBlack writes its rows without padding.
  plat::skin::SetPictureImage(
      control, plat::ui::Image::FromBgra(width, static_cast<int>(decoded.GetHeight()), bits.data(),
                                         width * kBytesPerPixel, false));
  return true;
}

}  // namespace loginpages
