#pragma once

#include <QObject>

#include "FloatWindow/DropList.h"
#include "plat/msg/Messages.h"

class QWidget;

// What a drop target reports to its window. Points are on the screen. GUI thread.
class IDropSink {
 public:
  virtual void OnDragEnter(const DropList& list, plat::POINT screenPoint) = 0;
  virtual void OnDragOver(plat::POINT screenPoint) = 0;
  virtual void OnDragLeave() = 0;
  virtual void OnDrop(const DropList& list) = 0;

 protected:
  ~IDropSink() = default;
};

// Takes the drags of text/uri-list over one window's widget and reports them to the sink;
// other data is not taken. A drop reports the list its drag offered when it entered, as
// the drag's data does not change on the way; the drop's own list is read only when the
// enter had none. Every accepted drag and drop reports a copy, so no drag source ever
// deletes what was dropped. GUI thread only; the sink outlives the target, and the
// target leaves the widget's filters when destroyed.
class CViewDropTarget final : public QObject {
 public:
  explicit CViewDropTarget(IDropSink& sink);

  // Lets the widget take drops and watches them; false for a null widget.
  bool Register(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  IDropSink& sink_;
  DropList entered_;  // offered by the drag over the widget now
};
