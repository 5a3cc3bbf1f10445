/*
 * Qt events on the widget become messages to the owning window through Send, which yields 0 once
 * the owner is gone. Mouse buttons and moves first pass RoutePopupInput and reach the input
 * functions only if it declines them; wheel and key events go there directly. Painting lets the
 * window draw into its buffer, then copies the exposed part to the widget. Moves and resizes are
 * compared with the last values kept in the window's state, so repeats send nothing.
 */
#include "WindowWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "InputRouter.h"
#include "WindowState.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"

namespace plat::ui {

WindowWidget::WindowWidget(Window* owner, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), owner_(owner) {}

WindowWidget::~WindowWidget() {
  // The owner is cleared before the call, so an event raised by it finds none and sends nothing. A
  // detached widget skips the notice.
  if (Window* owner = std::exchange(owner_, nullptr)) WindowAccess::WidgetGone(*owner);
}

LRESULT WindowWidget::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  return owner_ ? WindowAccess::Send(*owner_, message, wParam, lParam) : 0;
}

WPARAM WindowWidget::SizeCode() const {
  // Qt can hold the minimized and maximized states together, so minimized is tested first.
  if (isMinimized()) return SIZE_MINIMIZED;
  return isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

bool WindowWidget::event(QEvent* e) {
  // Qt passes activation changes on to child widgets as well; the isWindow test keeps one message
  // per window.
  if (isWindow() && e->type() == QEvent::WindowActivate) Send(WM_ACTIVATE, WA_ACTIVE);
  if (isWindow() && e->type() == QEvent::WindowDeactivate) Send(WM_ACTIVATE, WA_INACTIVE);
  return QWidget::event(e);
}

void WindowWidget::paintEvent(QPaintEvent* e) {
  if (!owner_) return;
  WindowAccess::Paint(*owner_);
  // Painting can detach this widget, and the copy below dereferences the owner, so it is tested
  // again.
  if (!owner_) return;
  QPainter painter(this);
  if (isWindow() && testAttribute(Qt::WA_TranslucentBackground) && !CompositorRuns()) {
    // Nobody blends the window over the desktop: drawn opaque, its clear pixels white.
    painter.fillRect(e->rect(), Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else {
    // Source replaces the window's pixels with their alpha, so clear parts stay clear for the
    // compositor; a child is blended over what its parent drew.
    painter.setCompositionMode(isWindow() ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
  }
  painter.drawImage(e->rect(), WindowAccess::StateOf(*owner_).buffer.Pixels(), e->rect());
}

namespace {

// Another shown pop-up menu of the layer whose window holds the screen point.
QWidget* OtherPopupAt(const QWidget& self, const QPoint& global) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == &self || window->windowType() != Qt::Popup || !window->isVisible()) continue;
    if (dynamic_cast<WindowWidget*>(window) != nullptr && window->geometry().contains(global)) return window;
  }
  return nullptr;
}

}  // namespace

bool WindowWidget::RoutePopupInput(QMouseEvent* e) {
  if (windowType() != Qt::Popup || rect().contains(e->position().toPoint())) return false;
  const QPointF global = e->globalPosition();
  if (QWidget* other = OtherPopupAt(*this, global.toPoint())) {
    QWidget* target = other->childAt(other->mapFromGlobal(global.toPoint()));
    if (target == nullptr) target = other;
    // The position is recomputed for the target: with its corner at (300,200), a global (310,220)
    // becomes (10,20). The target does not route the event again, since a child is no pop-up and
    // the other menu contains the point.
    QMouseEvent routed(e->type(), target->mapFromGlobal(global), global, e->button(), e->buttons(), e->modifiers());
    QCoreApplication::sendEvent(target, &routed);
    return true;
  }
  // Moves and releases outside all the menus still go to the ordinary input path.
  if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
  QWidget::mousePressEvent(e);
  return true;
}

void WindowWidget::mousePressEvent(QMouseEvent* e) {
  if (!RoutePopupInput(e)) input::MousePress(*this, *e, false);
}
void WindowWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!RoutePopupInput(e)) input::MousePress(*this, *e, true);
}
void WindowWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!RoutePopupInput(e)) input::MouseRelease(*this, *e);
}
void WindowWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!RoutePopupInput(e)) input::MouseMove(*this, *e);
}
void WindowWidget::wheelEvent(QWheelEvent* e) { input::Wheel(*this, *e); }
void WindowWidget::keyPressEvent(QKeyEvent* e) { input::Key(*this, *e, true); }
void WindowWidget::keyReleaseEvent(QKeyEvent* e) { input::Key(*this, *e, false); }

void WindowWidget::leaveEvent(QEvent*) {
  if (!owner_ || !WindowAccess::StateOf(*owner_).trackLeave) return;
  // One request gives one leave message: the flag must be set again before the next is posted.
  WindowAccess::StateOf(*owner_).trackLeave = false;
  PostMessage(owner_->GetSafeHwnd(), WM_MOUSELEAVE, 0, 0);
}

void WindowWidget::showEvent(QShowEvent*) { Send(WM_SHOWWINDOW, TRUE); }
void WindowWidget::hideEvent(QHideEvent*) { Send(WM_SHOWWINDOW, FALSE); }

void WindowWidget::moveEvent(QMoveEvent*) {
  if (!owner_) return;
  const QPoint at = isWindow() ? geometry().topLeft() : pos();
  auto& state = WindowAccess::StateOf(*owner_);
  // The new position is stored before sending, so a move made while the message is handled is
  // compared with this one.
  if (at == std::exchange(state.sentPos, at)) return;
  Send(WM_MOVE, 0, MAKELPARAM(at.x(), at.y()));
}

void WindowWidget::resizeEvent(QResizeEvent*) {
  if (!owner_) return;
  auto& state = WindowAccess::StateOf(*owner_);
  if (size() == std::exchange(state.sentSize, size())) return;
  // Width goes in the low word and height in the high one: 800 by 600 gives 0x02580320.
  Send(WM_SIZE, SizeCode(), MAKELPARAM(width(), height()));
}

void WindowWidget::changeEvent(QEvent* e) {
  // Sent without the size comparison, because a state change need not alter size().
  if (e->type() == QEvent::WindowStateChange) Send(WM_SIZE, SizeCode(), MAKELPARAM(width(), height()));
  if (e->type() == QEvent::EnabledChange) Send(WM_ENABLE, isEnabled() ? TRUE : FALSE);
  QWidget::changeEvent(e);
}

void WindowWidget::focusInEvent(QFocusEvent*) { Send(WM_SETFOCUS); }
void WindowWidget::focusOutEvent(QFocusEvent*) { Send(WM_KILLFOCUS); }

void WindowWidget::closeEvent(QCloseEvent* e) {
  // Refusing the event keeps Qt from hiding the widget; what happens next is left to the handling
  // of WM_CLOSE.
  e->ignore();
  Send(WM_CLOSE);
}

}  // namespace plat::ui
