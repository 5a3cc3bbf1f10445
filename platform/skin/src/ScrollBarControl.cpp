/*
 * Maps between a list's scroll offset and a thumb on a vertical track. The thumb is computed from
 * the list each time, so the only state of a drag is grab_: Press sets it on the thumb, Drag needs
 * it and Release clears it.
 */
#include "ScrollBarControl.h"

#include <QPainter>
#include <algorithm>

#include "Form.h"
#include "ListControl.h"

namespace plat::skin {
namespace {

constexpr int kMinThumb = 16;

}  // namespace

std::unique_ptr<Control> ScrollBarControl::CloneSelf() const {
  return std::unique_ptr<Control>(new ScrollBarControl(*this));
}

ListControl* ScrollBarControl::List() const {
  // Looked up by id on each call, so no pointer to the list is kept; an element of another kind
  // gives nullptr.
  return OwnerForm() ? dynamic_cast<ListControl*>(OwnerForm()->ById(listId_)) : nullptr;
}

QRect ScrollBarControl::Thumb() const {
  const ListControl* list = List();
  if (!list || list->MaxOffset() == 0) return {};
  const int track = Rect().height();
  const int total = list->Count() * list->RowHeight();
  // A track of 200, a list 300 high and 600 of rows give a length of 100. The lower bound shrinks
  // with the track because std::clamp needs low <= high.
  const int length = std::clamp(track * list->Rect().height() / total, std::min(kMinThumb, track), track);
  const int top = (track - length) * list->Offset() / list->MaxOffset();
  return QRect(Rect().left(), Rect().top() + top, Rect().width(), length);
}

void ScrollBarControl::Press(const QPoint& point) {
  ListControl* list = List();
  const QRect thumb = Thumb();
  if (!list || thumb.isEmpty()) return;
  if (thumb.contains(point)) {
    grab_ = point.y() - thumb.top();
    return;
  }
  const int page = list->Rect().height();
  list->SetOffset(list->Offset() + (point.y() < thumb.top() ? -page : page));
}

void ScrollBarControl::Drag(const QPoint& point) {
  ListControl* list = List();
  const QRect thumb = Thumb();
  if (!list || grab_ < 0 || thumb.isEmpty()) return;
  const int room = Rect().height() - thumb.height();
  if (room <= 0) return;
  const int top = std::clamp(point.y() - grab_ - Rect().top(), 0, room);
  // The inverse of Thumb's formula: with room 100 and MaxOffset 300, top 50 gives offset 150,
  // which Thumb places at 50 again.
  list->SetOffset(list->MaxOffset() * top / room);
}

void ScrollBarControl::Paint(QPainter& painter) const {
  Control::Paint(painter);
  const QRect thumb = Thumb();
  if (!thumb.isEmpty() && thumbColor_.isValid()) painter.fillRect(thumb, thumbColor_);
}

}  // namespace plat::skin
