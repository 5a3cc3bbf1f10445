#pragma once

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace plat::ui {

class WindowWidget;

// Mouse and key input of a window's widget turned into messages: PreTranslateMessage of
// the window and its parents first, dialog keys next, then the window procedure.
namespace input {

void MousePress(WindowWidget& widget, const QMouseEvent& e, bool doubleClick);
void MouseRelease(WindowWidget& widget, const QMouseEvent& e);
void MouseMove(WindowWidget& widget, const QMouseEvent& e);
void Wheel(WindowWidget& widget, const QWheelEvent& e);
void Key(WindowWidget& widget, const QKeyEvent& e, bool down);

// The widget whose mouse input is being handled, or was last; SetCursor sets its shape.
QWidget* CursorWidget();

}  // namespace input
}  // namespace plat::ui
