#pragma once

// What a painter asks of the view window object that owns it. The view implements it;
// derived painters of the plug-ins may cast it to their view class.
class IPainterOwner {
 public:
  virtual ~IPainterOwner() = default;

  virtual int GetScrollX() const = 0;
  virtual int GetScrollY() const = 0;
  // Repaints the view now.
  virtual void Repaint() = 0;
};
