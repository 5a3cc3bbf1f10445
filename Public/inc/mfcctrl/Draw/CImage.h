#pragma once

#include <vector>

#include "plat/WinTypes.h"
#include "plat/ui/DC.h"
#include "plat/ui/Image.h"

// A device-independent bitmap in the shape the painters use: width x height pixels of 1, 4,
// 8, 24 or 32 bits, rows top-down, each padded to 4 bytes. 32-bit pixels are blue, green,
// red, alpha bytes; with the alpha flag the colours are premultiplied by alpha (as blending
// expects them), without it the alpha byte is ignored. Bitmaps of 8 bits or fewer carry a
// colour table of 2^bits entries (0x00RRGGBB). GUI thread; not copyable.
class CImage {
 public:
  CImage();
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // Replaces the bitmap with a zeroed one; false (and no bitmap) for a size below 1 or
  // another depth.
  bool Create(int width, int height, int bitsPerPixel, bool alpha = false);
  void Destroy();
  bool IsNull() const { return bits_.empty(); }

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBPP() const { return bpp_; }
  int GetPitch() const { return pitch_; }  // bytes per row
  bool HasAlpha() const { return alpha_; }

  // The first row; null without a bitmap. Pixels written through the pointer show in the
  // next Draw only when the pointer was taken after the previous Draw.
  plat::BYTE* GetBits();
  const plat::BYTE* GetBits() const { return IsNull() ? nullptr : bits_.data(); }
  plat::BYTE* GetPixelAddress(int x, int y);

  const std::vector<plat::DWORD>& GetColorTable() const { return colors_; }
  // Copies up to the table's size; nothing for bitmaps above 8 bits.
  void SetColorTable(const std::vector<plat::DWORD>& colors);

  // Draws the src part of a 32-bit bitmap scaled into dst: blended by its alpha when it has
  // the alpha flag, else opaque. Other depths and a null bitmap draw nothing.
  void Draw(plat::ui::DC& dc, const plat::ui::RECT& dst, const plat::ui::RECT& src) const;
  void Draw(plat::ui::DC& dc, int x, int y) const;

 private:
  const plat::ui::Image& Picture() const;

  int width_ = 0;
  int height_ = 0;
  int bpp_ = 0;
  int pitch_ = 0;
  bool alpha_ = false;
  std::vector<plat::BYTE> bits_;
  std::vector<plat::DWORD> colors_;
  mutable plat::ui::Image picture_;
  mutable bool stale_ = true;
};
