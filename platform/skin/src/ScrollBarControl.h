#pragma once

#include <QColor>

#include "Control.h"

namespace plat::skin {

class ListControl;

// A vertical scroll bar attached to a list: the track is the element's own drawing, the
// thumb shows which part of the rows is in view. Dragging the thumb scrolls the list; a
// press on the track scrolls by one list height towards the press.
class ScrollBarControl final : public Control {
 public:
  using Control::Control;

  void SetList(int listId) { listId_ = listId; }
  void SetThumbColor(const QColor& color) { thumbColor_ = color; }
  bool TakesPress() const override { return true; }

  // The thumb's rectangle; empty when there is no list or nothing to scroll.
  QRect Thumb() const;
  void Press(const QPoint& point);
  void Drag(const QPoint& point);
  void Release() { grab_ = -1; }

 protected:
  ScrollBarControl(const ScrollBarControl&) = default;
  std::unique_ptr<Control> CloneSelf() const override;
  void Paint(QPainter& painter) const override;

 private:
  ListControl* List() const;

  int listId_ = 0;
  QColor thumbColor_;
  int grab_ = -1;  // while dragging: where in the thumb the press was
};

}  // namespace plat::skin
