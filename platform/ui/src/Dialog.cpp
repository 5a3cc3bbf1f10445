/*
 * Runs a dialog in a nested Qt event loop and turns its keys into commands. Enter, Escape and a
 * close request become WM_COMMAND with IDOK or IDCANCEL, which OnCommand passes to OnOK or
 * OnCancel. Those call EndDialog, which stores the result and stops the loop; RunModal then
 * destroys the window and returns the result.
 */
#include "plat/ui/Dialog.h"

#include <QEventLoop>
#include <QWidget>

#include "TabOrder.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Keys.h"
#include "plat/ui/MessageBinding.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace plat::ui {
namespace {

// The window that gets the key keeps it (WM_GETDLGCODE answers DLGC_WANTMESSAGE).
bool WantsKey(const MSG& msg) {
  MSG asked = msg;
  return (SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&asked)) & DLGC_WANTMESSAGE) != 0;
}

}  // namespace

Dialog::Dialog() { SetClassStyle(CS_DBLCLKS); }

// Deleted during its modal run: the run ends (RunModal then touches nothing of it).
Dialog::~Dialog() {
  if (loop_) loop_->exit(0);
}

INT_PTR Dialog::RunModal() {
  QWidget* widget = Widget();
  if (!widget || loop_) return -1;
  // EndDialog may have been called already, for instance from OnInitDialog. The dialog is then
  // never shown and its result is returned at once.
  if (!ended_) {
    widget->setWindowModality(widget->parentWidget() ? Qt::WindowModal : Qt::NonModal);
    ShowWindow(GetSafeHwnd(), SW_SHOW);
    QEventLoop loop;
    loop_ = &loop;
    // Taken before the loop, since a handler may delete this object; no member may be read
    // afterwards until the token has been checked.
    const std::weak_ptr<const void> life = LifeToken();
    WakeEventLoop();
    loop.exec();
    if (life.expired()) return -1;  // a handler in the loop deleted the dialog
    loop_ = nullptr;
  }
  // The loop also stops when the window is destroyed without EndDialog, and that counts as
  // failure.
  if (!ended_) result_ = -1;
  DestroyWindow();
  ended_ = false;
  return result_;
}

void Dialog::EndDialog(INT_PTR result) {
  result_ = result;
  ended_ = true;
  if (loop_) loop_->exit(0);
  else if (GetSafeHwnd()) ShowWindow(GetSafeHwnd(), SW_HIDE);
}

LRESULT Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  if (message == WM_DESTROY && loop_) loop_->exit(0);
  return Window::WindowProc(message, wParam, lParam);
}

// Closing is sent as a cancel and destroys nothing itself, so an OnCancel override can keep the
// dialog open.
LRESULT Dialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CLOSE) return Window::DefWindowProc(message, wParam, lParam);
  SendMessage(GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  return 0;
}

BOOL Dialog::OnCommand(WPARAM wParam, LPARAM) {
  const WORD id = LOWORD(wParam);
  if (id == IDOK) OnOK();
  if (id == IDCANCEL) OnCancel();
  return id == IDOK || id == IDCANCEL;
}

BOOL Dialog::TranslateDialogKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return FALSE;
  switch (msg.wParam) {
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) < 0 || WantsKey(msg)) return FALSE;
      return taborder::MoveFocus(Widget(), GetKeyState(VK_SHIFT) >= 0);
    case VK_SPACE:
      // Repeats of a held space bar are left out, so one press of the key presses the button once.
      return (msg.lParam & KF_REPEAT_BIT) == 0 && taborder::PressFocused(Widget(), false);
    case VK_RETURN:
    case VK_ESCAPE:
      if (WantsKey(msg)) return FALSE;
      // Enter goes to a focused button first and means IDOK only when none took it.
      if (msg.wParam == VK_RETURN && taborder::PressFocused(Widget(), true)) return TRUE;
      SendMessage(GetSafeHwnd(), WM_COMMAND, msg.wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
      return TRUE;
    default:
      return FALSE;
  }
}



void Dialog::AfterCreate() { SendMessage(GetSafeHwnd(), WM_INITDIALOG, 0, 0); }

BOOL Dialog::OnInitDialog() { return TRUE; }
void Dialog::OnOK() { EndDialog(IDOK); }
void Dialog::OnCancel() { EndDialog(IDCANCEL); }

}  // namespace plat::ui
