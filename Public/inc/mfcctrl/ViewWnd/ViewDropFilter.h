#pragma once

#include <QObject>

class CViewBase;
class CViewDrag;
class QWidget;

// Takes the drag events of a view's widget to its drag handling, the drop target of the
// view. GUI thread only; the view and the drag handling outlive the filter.
class ViewDropFilter final : public QObject {
 public:
  ViewDropFilter(CViewBase& view, CViewDrag& drag) : view_(view), drag_(drag) {}
  // Makes the widget take drops and watches it; false without a widget.
  bool Register(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CViewBase& view_;
  CViewDrag& drag_;
};
