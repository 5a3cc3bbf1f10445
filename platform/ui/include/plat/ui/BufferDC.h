#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/Export.h"
#include "plat/ui/DC.h"

class QImage;
class QPainter;

namespace plat::ui {

// A DC over an off-screen buffer of premultiplied ARGB pixels (the memory DC with its
// bitmap). Every window has one as its back buffer; code may make its own as well.
class ORVANE_EXPORT BufferDC final : public DC {
 public:
  // A buffer of the size filled with fill (transparent black by default).
  BufferDC(int width, int height, Color fill = Color{0, 0, 0, 0});
  ~BufferDC() override;

  int Width() const;
  int Height() const;
  // The buffer at the size, filled; the old pixels are dropped (a buffer already of the size
  // is reused). Sizes below 0 count as 0.
  void Resize(int width, int height, Color fill = Color{0, 0, 0, 0});
  // Replaces every pixel.
  void Clear(Color fill);
  // Straight-alpha colour of a pixel; transparent black outside.
  Color GetPixel(int x, int y) const;

  // The pixels as drawn so far. Valid until the next drawing call or Resize.
  const QImage& Pixels() const;
  // Writes the buffer as a PNG file (UTF-8 path); false when it cannot be written.
  bool SavePng(const std::string& path) const;

 protected:
  void PaintFill(const RECT& rect, Color color) override;
  void PaintFrame(const RECT& rect, Color color) override;
  void PaintLine(POINT from, POINT to, const Pen& pen) override;
  void PaintText(const TextOutput& text) override;
  void PaintImage(const Image& image, const RECT& dst, const RECT& src, BYTE alpha) override;
  void PaintCopy(const RECT& dst, const BufferDC& src, const RECT& srcRect, bool blend, BYTE alpha) override;

 private:
  friend struct BufferAccess;
  QPainter& Painter();
  void EndPainting() const;

  std::unique_ptr<QImage> image_;
  mutable std::unique_ptr<QPainter> painter_;
  // The font the painter has for text: set once while it stays the same, so that Qt
  // finds the font's engine once per painter rather than once per text.
  mutable std::optional<Font> painterFont_;
};

}  // namespace plat::ui
