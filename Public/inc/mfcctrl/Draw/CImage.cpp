/*
 * Stores a bitmap's pixels and draws them through a picture built only when needed. Taking a
 * writable pointer or changing the colour table sets stale_, and the next Draw rebuilds picture_
 * from the bytes; until then repeated draws reuse it.
 */
#include "mfcctrl/Draw/CImage.h"

#include <algorithm>

namespace {

bool SupportedDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }

}  // namespace

CImage::CImage() = default;
CImage::~CImage() = default;

bool CImage::Create(int width, int height, int bitsPerPixel, bool alpha) {
  Destroy();
  if (width < 1 || height < 1 || !SupportedDepth(bitsPerPixel)) return false;
  width_ = width;
  height_ = height;
  bpp_ = bitsPerPixel;
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which gives 4 words
  // or 16 bytes.
  pitch_ = ((width * bitsPerPixel + 31) / 32) * 4;
  alpha_ = alpha && bitsPerPixel == 32;
  bits_.assign(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height), 0);
  if (bitsPerPixel <= 8) colors_.assign(std::size_t{1} << bitsPerPixel, 0);
  return true;
}

void CImage::Destroy() {
  width_ = height_ = bpp_ = pitch_ = 0;
  alpha_ = false;
  bits_.clear();
  colors_.clear();
  picture_ = plat::ui::Image();
  stale_ = true;
}

plat::BYTE* CImage::GetBits() {
  stale_ = true;
  return IsNull() ? nullptr : bits_.data();
}

plat::BYTE* CImage::GetPixelAddress(int x, int y) {
  // Also covers a null bitmap, whose width and height are 0.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  // Below 8 bits this is the byte holding the pixel: at 4 bits, x = 3 gives byte 1, shared with x
  // = 2.
  return GetBits() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch_) +
         static_cast<std::size_t>(x) * static_cast<std::size_t>(bpp_) / 8;
}

void CImage::SetColorTable(const std::vector<plat::DWORD>& colors) {
  // The table keeps its size: extra colours are dropped and entries not supplied keep their value.
  std::copy_n(colors.begin(), std::min(colors.size(), colors_.size()), colors_.begin());
  stale_ = true;
}

const plat::ui::Image& CImage::Picture() const {
  if (stale_) {
    // Other depths get an empty picture, which Draw skips.
    picture_ = bpp_ == 32 ? plat::ui::Image::FromBgra(width_, height_, bits_.data(), pitch_, alpha_) : plat::ui::Image();
    stale_ = false;
  }
  return picture_;
}

void CImage::Draw(plat::ui::DC& dc, const plat::ui::RECT& dst, const plat::ui::RECT& src) const {
  const plat::ui::Image& picture = Picture();
  if (!picture.IsNull()) dc.DrawImage(picture, dst, src);
}

void CImage::Draw(plat::ui::DC& dc, int x, int y) const {
  Draw(dc, {x, y, x + width_, y + height_}, {0, 0, width_, height_});
}
