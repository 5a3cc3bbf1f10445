#pragma once

#include <QWidget>
#include <memory>

#include "plat/msg/Messages.h"
#include "plat/ui/FocusSurface.h"

namespace plat::skin {

class Control;
class Form;
class ListControl;

// The surface a form draws on: a child widget covering its host (the window's widget) and
// following its size. It paints the elements, tracks hover and presses, and turns clicks
// into the form's notifications. Presses and moves that no element takes go on to the
// host, so the window's own handlers (caption drag, context menus) still see them.
// The keyboard reaches its buttons, links, check boxes, radio buttons and edits through a
// dialog (plat/ui/FocusSurface.h): a drawn control that holds the focus is marked with a
// dotted frame while the view holds Qt's focus; keys go on to the host as before.
// Deleted with the host, or by the skin when it is freed; the form goes with it.
class FormView final : public QWidget, public ui::FocusSurface {
 public:
  // A top-level host is resized to the form's design size.
  FormView(QWidget* host, HWND window, std::unique_ptr<Form> form);
  ~FormView() override;

  Form& GetForm() { return *form_; }

  std::vector<Stop> FocusStops() const override;
  int FocusedStop() const override;
  void FocusStop(int id) override;
  bool PressFocused(bool enter) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Control* Active(const QPoint& point) const;
  void Hover(const QPoint& point);
  void SetHot(Control* control);
  void SetHoverRow(Control* hit);
  void Click(Control& control);
  void ClickRow(Control& row, Control& clicked);
  bool SendListEvent(int code, int listId, int rowId, const std::wstring& name);
  // Sends to the form's window; false when this view was deleted meanwhile.
  bool Notify(UINT message, WPARAM wParam, LPARAM lParam);
  bool ShowTooltip(QEvent* event);
  // The drawn control that holds the focus, while this view holds Qt's focus.
  Control* FocusedDrawn() const;
  void PaintFocusMark(QPainter& painter) const;

  std::unique_ptr<Form> form_;
  int hotId_ = 0;
  int pressedId_ = 0;
  int hoverListId_ = 0;
  int focusedId_ = 0;  // the drawn control that the keyboard focus was given to
};

}  // namespace plat::skin
