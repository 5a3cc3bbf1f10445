#pragma once

class QWidget;

namespace plat::ui {

// Stacks the top-level widget right below the other top-level widget, leaving the other
// where it is: below the window manager's frame of the other when it has one. False when
// the display is no X11 one or a widget has no native window. GUI thread.
bool StackBelowOnX11(QWidget& widget, QWidget& other);

}  // namespace plat::ui
