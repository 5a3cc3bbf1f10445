#pragma once

class QWidget;

// The keyboard focus among the focus surfaces (plat/ui/FocusSurface.h) inside a dialog's
// widget, in screen order: rows from top to bottom (stops whose middles lie within the
// height of a row's first stop share the row), each from left to right. Surfaces inside
// other top-level windows are not the dialog's.
namespace plat::ui::taborder {

// Moves the focus to the next stop (the previous one when forward is false), round from
// the last to the first; to the first (last) when the focus is on the dialog's own widget.
// False when the dialog has no stop, or the focus is elsewhere (in a child window that
// is no surface).
bool MoveFocus(QWidget* dialog, bool forward);

// Space (enter false) or Enter on the focused stop of a surface inside the dialog:
// FocusSurface::PressFocused; false when no surface has the focus or it did nothing.
bool PressFocused(QWidget* dialog, bool enter);

}  // namespace plat::ui::taborder
