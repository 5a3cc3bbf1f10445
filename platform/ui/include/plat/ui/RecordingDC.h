#pragma once

#include <vector>

#include "plat/Export.h"
#include "plat/ui/DC.h"

namespace plat::ui {

// One drawing call as the recording DC saw it.
struct DrawCall {
  enum class Kind { Fill, Frame, Line, Text, Image, Copy, Blend };
  Kind kind = Kind::Fill;
  RECT rect;        // destination; for Line: from (left, top) to (right, bottom)
  RECT source;      // Image, Copy, Blend: the source rectangle
  Color color;      // Fill, Frame: the brush; Line: the pen; Text: the text colour
  int penWidth = 0;
  int penStyle = 0;
  BYTE alpha = 255;  // Image, Blend
  SIZE imageSize;    // Image: the picture's size
  TextOutput text;   // Text: the call, its state and its laid-out lines
};

// A DC that draws nothing and records every drawing call with its arguments and the state
// it was made with, for tests that need exact geometry. Text is laid out with the real
// font metrics, exactly as a BufferDC would draw it; DT_CALCRECT calls are recorded too.
class ORVANE_EXPORT RecordingDC final : public DC {
 public:
  RecordingDC();
  ~RecordingDC() override;

  const std::vector<DrawCall>& Calls() const { return calls_; }
  std::vector<DrawCall> CallsOf(DrawCall::Kind kind) const;
  void Clear() { calls_.clear(); }

 protected:
  void PaintFill(const RECT& rect, Color color) override;
  void PaintFrame(const RECT& rect, Color color) override;
  void PaintLine(POINT from, POINT to, const Pen& pen) override;
  void PaintText(const TextOutput& text) override;
  void PaintImage(const Image& image, const RECT& dst, const RECT& src, BYTE alpha) override;
  void PaintCopy(const RECT& dst, const BufferDC& src, const RECT& srcRect, bool blend, BYTE alpha) override;

 private:
  DrawCall& Add(DrawCall::Kind kind, const RECT& rect);
  std::vector<DrawCall> calls_;
};

}  // namespace plat::ui
