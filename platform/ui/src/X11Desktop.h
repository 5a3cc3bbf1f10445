#pragma once

class QWidget;

namespace plat::ui {

// Stacks the top-level widget right below the other top-level widget, leaving the other
// where it is: below the window manager's frame of the other when it has one. False when
// the display is no X11 one or a widget has no native window yet (it is not made one here).
// GUI thread.
bool StackBelowOnX11(QWidget& widget, QWidget& other);

// Waits until the window manager has taken the frames of this application's hidden
// top-level windows off the screen (it does so after the hide, in its own time), at most
// `ms` milliseconds on the process clock, so a grab of the screen shows what lies under
// them. Returns at once on a display that is no X11 one. GUI thread.
void AwaitHiddenFramesGone(unsigned ms);

}  // namespace plat::ui
