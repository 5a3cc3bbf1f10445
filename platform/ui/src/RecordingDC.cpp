/*
 * Records drawing instead of putting pixels anywhere: each Paint method appends a DrawCall to
 * calls_ in the order of painting and fills in the fields its kind needs, and CallsOf returns
 * copies of the calls of one kind.
 */
#include "plat/ui/RecordingDC.h"

#include <algorithm>
#include <iterator>

namespace plat::ui {

RecordingDC::RecordingDC() = default;
RecordingDC::~RecordingDC() = default;

std::vector<DrawCall> RecordingDC::CallsOf(DrawCall::Kind kind) const {
  std::vector<DrawCall> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out), [kind](const DrawCall& c) { return c.kind == kind; });
  return out;
}

// The reference points into calls_, so it is good only until the next Add, which may reallocate
// the vector.
DrawCall& RecordingDC::Add(DrawCall::Kind kind, const RECT& rect) {
  DrawCall call;
  call.kind = kind;
  call.rect = rect;
  calls_.push_back(call);
  return calls_.back();
}

void RecordingDC::PaintFill(const RECT& rect, Color color) { Add(DrawCall::Kind::Fill, rect).color = color; }

void RecordingDC::PaintFrame(const RECT& rect, Color color) { Add(DrawCall::Kind::Frame, rect).color = color; }

void RecordingDC::PaintLine(POINT from, POINT to, const Pen& pen) {
  // The rect holds the end points as given, not a normalised box: a line from (10, 5) to (2, 5)
  // has left 10 and right 2.
  DrawCall& call = Add(DrawCall::Kind::Line, {from.x, from.y, to.x, to.y});
  call.color = pen.color;
  call.penWidth = pen.width;
  call.penStyle = pen.style;
}

void RecordingDC::PaintText(const TextOutput& text) {
  DrawCall& call = Add(DrawCall::Kind::Text, text.bounds);
  call.color = text.color;
  call.text = text;
}

void RecordingDC::PaintImage(const Image& image, const RECT& dst, const RECT& src, BYTE alpha) {
  DrawCall& call = Add(DrawCall::Kind::Image, dst);
  call.source = src;
  call.alpha = alpha;
  call.imageSize = {static_cast<LONG>(image.GetWidth()), static_cast<LONG>(image.GetHeight())};
}

// The source buffer is not recorded, just the rectangle taken from it.
void RecordingDC::PaintCopy(const RECT& dst, const BufferDC&, const RECT& srcRect, bool blend, BYTE alpha) {
  DrawCall& call = Add(blend ? DrawCall::Kind::Blend : DrawCall::Kind::Copy, dst);
  call.source = srcRect;
  call.alpha = alpha;
}

}  // namespace plat::ui
