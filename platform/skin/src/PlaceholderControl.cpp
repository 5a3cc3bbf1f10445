/*
 * Ties a window to a control's rectangle: SetWindow attaches it to the form's window, and
 * SyncWidget moves it to the current Rect() afterwards.
 */
#include "PlaceholderControl.h"

#include <QWidget>

#include "Form.h"
#include "plat/msg/Window.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"

namespace plat::skin {
namespace {

ui::RECT ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The placed window above the form's own surface.
void Raise(HWND child) {
  ui::Window* window = ui::Window::FromHandle(child);
  if (window && window->Widget()) window->Widget()->raise();
}

}  // namespace

std::unique_ptr<Control> PlaceholderControl::CloneSelf() const {
  // The copy constructor takes over only the Control part, so a clone starts without a window.
  return std::unique_ptr<Control>(new PlaceholderControl(*this));
}

void PlaceholderControl::SetWindow(HWND child) {
  Form* form = OwnerForm();
  if (!form || !form->Window() || !IsWindow(child)) return;
  // A refused attach leaves child_ as it was.
  if (!ui::AttachToPlaceholder(form->Window(), child, ToRect(Rect()))) return;
  child_ = child;
  Raise(child);
}

void PlaceholderControl::SyncWidget() {
  // The window can be destroyed while its handle is still kept here.
  if (!child_ || !IsWindow(child_)) return;
  const QRect r = Rect();
  ui::MoveWindow(child_, r.left(), r.top(), r.width(), r.height(), TRUE);
}

}  // namespace plat::skin
