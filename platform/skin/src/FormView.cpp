/*
 * Turns Qt's mouse, wheel, focus and tooltip events into control state, and clicks and row hovers
 * into messages for the form's window. Most handlers hit-test from the form's root and climb
 * through Parent() to the control or list row concerned. Between events the view keeps ids, with 0
 * for none, and looks the controls up again, because a message handler may change the form or even
 * delete the view. For the same reason a handler finishes its own state and repaint requests
 * before it notifies.
 */
#include "FormView.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>

#include "Control.h"
#include "EditControl.h"
#include "Form.h"
#include "ListControl.h"
#include "ScrollBarControl.h"

namespace plat::skin {
namespace {

ListControl* ListOf(const Control* row) { return row ? dynamic_cast<ListControl*>(row->Parent()) : nullptr; }

// A list as parent is not enough: a list also visits parts that are not rows, and for those
// IndexOf gives -1.
bool IsRow(const Control* control) { return ListOf(control) && ListOf(control)->IndexOf(control) >= 0; }

// The row of a list that holds control (control itself when it is one), or nullptr.
Control* RowOf(Control* control) {
  for (Control* c = control; c; c = c->Parent()) {
    if (IsRow(c)) return c;
  }
  return nullptr;
}

WPARAM HandleParam(Control& control) { return reinterpret_cast<WPARAM>(control.CtrlHandle()); }

// Buttons, links, check boxes, radio buttons and edits take the focus from the keyboard while
// they are shown and enabled, unless the form says tabstop="false". A list's rows are its own.
bool TakesFocus(const Control& control) {
  const bool kind = control.Clickable() || control.Kind() == ControlKind::Edit;
  return kind && control.Props().tabStop && control.Shown() && control.Enabled() && !control.Rect().isEmpty() &&
         !RowOf(const_cast<Control*>(&control));
}

void CollectStops(Control& control, std::vector<ui::FocusSurface::Stop>* stops) {
  // Nothing inside a list becomes a stop, neither its rows nor its other parts.
  if (dynamic_cast<ListControl*>(&control)) return;
  if (TakesFocus(control)) stops->push_back({control.Id(), control.Rect()});
  control.ForEachPart([&](Control& part) { CollectStops(part, stops); });
}

bool IsCheck(const Control& control) {
  return control.Kind() == ControlKind::CheckBox || control.Kind() == ControlKind::Radio;
}

}  // namespace

FormView::FormView(QWidget* host, HWND window, std::unique_ptr<Form> form) : QWidget(host), form_(std::move(form)) {
  setMouseTracking(true);
  // Clicks and Tab never give the view Qt's focus; it comes through setFocus in FocusStop.
  setFocusPolicy(Qt::NoFocus);
  if (host->isWindow()) host->resize(form_->DesignSize());
  setGeometry(host->rect());
  host->installEventFilter(this);
  // A hidden widget gets its resize event only once it is shown, so the first Relayout from
  // resizeEvent comes after the form is attached.
  form_->Attach(this, window);
  show();
}

// Defined here because unique_ptr needs the complete Form to delete it, and the header only
// declares that class.
FormView::~FormView() = default;

bool FormView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

void FormView::resizeEvent(QResizeEvent*) { form_->Relayout(); }

void FormView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  form_->Root().PaintTree(painter);
  PaintFocusMark(painter);
}

// A dotted frame inside the control that shows on any background (the colours under it
// are inverted).
void FormView::PaintFocusMark(QPainter& painter) const {
  const Control* focused = FocusedDrawn();
  if (!focused) return;
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Difference);
  painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  // The outline of drawRect reaches one pixel beyond the width and height. A 100 x 20 control at
  // 0,0 gives a rectangle of 97 x 17 at 1,1, drawn over x 1..98 and y 1..18, one pixel inside each
  // edge.
  painter.drawRect(focused->Rect().adjusted(1, 1, -2, -2));
  painter.restore();
}

std::vector<ui::FocusSurface::Stop> FormView::FocusStops() const {
  std::vector<Stop> stops;
  CollectStops(form_->Root(), &stops);
  return stops;
}

Control* FormView::FocusedDrawn() const {
  Control* control = hasFocus() ? form_->ById(focusedId_) : nullptr;
  // TakesFocus is asked again each time, so a control hidden or disabled since it got the focus
  // loses its mark though focusedId_ still names it.
  return control && TakesFocus(*control) && control->Kind() != ControlKind::Edit ? control : nullptr;
}

int FormView::FocusedStop() const {
  if (const Control* drawn = FocusedDrawn()) return drawn->Id();
  for (const Stop& stop : FocusStops()) {
    auto* edit = dynamic_cast<EditControl*>(form_->ById(stop.id));
    if (edit && edit->HasFocus()) return stop.id;
  }
  return 0;
}

void FormView::FocusStop(int id) {
  Control* control = form_->ById(id);
  if (!control || !TakesFocus(*control)) return;
  if (auto* edit = dynamic_cast<EditControl*>(control)) {
    // The edit takes the focus itself; a kept id would bring the old control's mark back when the
    // view next gets the focus.
    focusedId_ = 0;
    edit->Focus(true);
  } else {
    focusedId_ = id;
    setFocus(Qt::TabFocusReason);
  }
  update();
}

// Last step: the click's notification may delete this view.
bool FormView::PressFocused(bool enter) {
  Control* focused = FocusedDrawn();
  // Enter does not press a check box or radio button; false tells the caller that the key was not
  // used.
  if (!focused || (enter && IsCheck(*focused))) return false;
  Click(*focused);
  return true;
}

void FormView::focusInEvent(QFocusEvent*) { update(); }

void FormView::focusOutEvent(QFocusEvent*) { update(); }

Control* FormView::Active(const QPoint& point) const {
  for (Control* c = form_->Root().HitTest(point); c; c = c->Parent()) {
    // A disabled control ends the climb, so a click on a disabled button inside a row does not
    // count as a click on the row.
    if (!c->Enabled()) return nullptr;
    if (c->TakesPress() || IsRow(c)) return c;
  }
  return nullptr;
}

void FormView::mousePressEvent(QMouseEvent* event) {
  Control* active = event->button() == Qt::LeftButton ? Active(event->position().toPoint()) : nullptr;
  if (!active) {
    event->ignore();
    return;
  }
  pressedId_ = active->Id();
  if (hasFocus() && TakesFocus(*active)) focusedId_ = active->Id();  // the mark follows the mouse
  active->SetPressed(true);
  SetHot(active);
  if (auto* bar = dynamic_cast<ScrollBarControl*>(active)) {
    bar->Press(event->position().toPoint());
    form_->Relayout();
  }
  update();
}

void FormView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  auto* bar = dynamic_cast<ScrollBarControl*>(form_->ById(pressedId_));
  // A pressed scroll bar keeps the drag wherever the mouse goes, and hover stays as it was
  // meanwhile.
  if (bar) {
    bar->Drag(point);
    form_->Relayout();
    return;
  }
  if (!pressedId_) event->ignore();
  Hover(point);
}

void FormView::Hover(const QPoint& point) {
  Control* active = Active(point);
  // While a control is pressed no other one turns hot: press A and move over B, and nothing is hot
  // until the mouse is back over A.
  SetHot(pressedId_ && active && active->Id() != pressedId_ ? nullptr : active);
  const bool link = active && active->Kind() == ControlKind::Link;
  link ? setCursor(Qt::PointingHandCursor) : unsetCursor();
  update();
  // Takes the plain hit rather than active, so a row stays hovered over its disabled parts too.
  SetHoverRow(form_->Root().HitTest(point));
}

// Rows are left to their list, which marks the row under the mouse hot.
void FormView::SetHot(Control* control) {
  if (IsRow(control)) control = nullptr;
  Control* previous = form_->ById(hotId_);
  if (previous == control) return;
  if (previous) previous->SetHot(false);
  if (control) control->SetHot(true);
  hotId_ = control ? control->Id() : 0;
}

// Last step of a handler: the hover notification may delete this view.
void FormView::SetHoverRow(Control* hit) {
  Control* row = RowOf(hit);
  ListControl* list = ListOf(row);
  auto* previous = dynamic_cast<ListControl*>(form_->ById(hoverListId_));
  if (previous && previous != list) previous->SetHover(-1);
  hoverListId_ = list ? list->Id() : 0;
  // SetHover is true only on a change, so moves within one row send nothing. Leaving the rows
  // sends nothing either.
  if (!list || !list->SetHover(list->IndexOf(row))) return;
  SendListEvent(DUI_LIST_HOVER, list->Id(), row->Id(), std::wstring());
}

void FormView::mouseReleaseEvent(QMouseEvent* event) {
  Control* pressed = form_->ById(pressedId_);
  if (event->button() != Qt::LeftButton || !pressedId_) {
    event->ignore();
    return;
  }
  // Cleared before the click, whose handler may delete this view.
  pressedId_ = 0;
  if (!pressed) return;
  pressed->SetPressed(false);
  if (auto* bar = dynamic_cast<ScrollBarControl*>(pressed)) bar->Release();
  update();
  // Only a release over the pressed control clicks; pressing A and releasing over B does nothing.
  if (Active(event->position().toPoint()) == pressed) Click(*pressed);
}

void FormView::Click(Control& control) {
  // A part inside a row is reported through the list's events with its name, not as WM_DUI_CLICK.
  if (Control* row = RowOf(&control)) {
    ClickRow(*row, control);
    return;
  }
  if (!control.Clickable()) return;
  control.Click();
  update(control.Rect());
  Notify(WM_DUI_CLICK, HandleParam(control), 0);
}

void FormView::ClickRow(Control& row, Control& clicked) {
  ListControl* list = ListOf(&row);
  if (&clicked != &row) clicked.Click();
  // Name and ids are copied first, since the handler of the highlight event may remove the row or
  // the list.
  const std::wstring name = &clicked == &row ? std::wstring() : clicked.Name();
  const int listId = list->Id();
  const int rowId = row.Id();
  update(list->Rect());
  // The highlight event goes out first, and only when the highlight moved: a second click on the
  // same row sends just DUI_LIST_CLICK. If the view was deleted meanwhile, nothing more may be
  // touched.
  if (list->SetHighlight(list->IndexOf(&row)) && !SendListEvent(DUI_LIST_HIGHLIGHT, listId, rowId, name)) return;
  SendListEvent(DUI_LIST_CLICK, listId, rowId, name);
}

bool FormView::SendListEvent(int code, int listId, int rowId, const std::wstring& name) {
  auto* list = dynamic_cast<ListControl*>(form_->ById(listId));
  Control* row = form_->ById(rowId);
  // True means that the view still exists, not that an event was sent.
  if (!list || !row) return true;
  // The record lives on this stack frame, so the receiver can use it only during the call. The
  // index is looked up afresh because an earlier handler may have moved the row.
  DuiListEvent record{code, list->CtrlHandle(), row, list->IndexOf(row), name};
  return Notify(WM_DUI_LISTEVENT, reinterpret_cast<WPARAM>(&record), 0);
}

bool FormView::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  // The guard is a local that turns null when the view is destroyed, so the check after the call
  // reads no member.
  QPointer<FormView> alive(this);
  form_->Notify(message, wParam, lParam);
  return !alive.isNull();
}

void FormView::wheelEvent(QWheelEvent* event) {
  Control* hit = form_->Root().HitTest(event->position().toPoint());
  ListControl* list = nullptr;
  for (Control* c = hit; c && !list; c = c->Parent()) list = dynamic_cast<ListControl*>(c);
  if (!list) {
    event->ignore();
    return;
  }
  // One wheel notch is 120 and scrolls one row. At a row height of 24, a delta of 120 lowers the
  // offset by 24 and one of 30 by 6; multiplying first keeps such small steps.
  list->SetOffset(list->Offset() - event->angleDelta().y() * list->RowHeight() / 120);
  form_->Relayout();
}

void FormView::leaveEvent(QEvent*) {
  SetHot(nullptr);
  unsetCursor();
  update();
  SetHoverRow(nullptr);
}

bool FormView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) return ShowTooltip(event);
  return QWidget::event(event);
}

bool FormView::ShowTooltip(QEvent* event) {
  auto* help = static_cast<QHelpEvent*>(event);
  for (Control* c = form_->Root().HitTest(help->pos()); c; c = c->Parent()) {
    // The innermost control with a tip wins, so a control without one shows its container's.
    if (c->Props().tooltip.empty()) continue;
    QToolTip::showText(help->globalPos(), QString::fromStdWString(c->Props().tooltip), this, c->Rect());
    return true;
  }
  QToolTip::hideText();
  event->ignore();
  return true;
}

}  // namespace plat::skin
