#pragma once

#include "plat/Export.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/Window.h"

class QEventLoop;

namespace plat::ui {

// A window with dialog behaviour: WM_INITDIALOG (OnInitDialog) after WM_CREATE; Enter sends
// WM_COMMAND IDOK and Esc WM_COMMAND IDCANCEL (for the dialog and its child windows), unless
// the window that gets the key answers WM_GETDLGCODE with DLGC_WANTMESSAGE: it then gets it;
// WM_CLOSE becomes IDCANCEL; IDOK runs OnOK and IDCANCEL OnCancel, which end the dialog with
// that code. The keyboard works the controls of the focus surfaces inside it (its skin
// forms, plat/ui/FocusSurface.h): Tab and Shift+Tab move the focus through them in screen
// order (unless the window that gets Tab answers DLGC_WANTMESSAGE for it), Space
// clicks the focused button or check box, and Enter a focused button or link instead of
// IDOK. Class style CS_DBLCLKS. GUI thread, as every window.
class ORVANE_EXPORT Dialog : public Window {
 public:
  Dialog();
  ~Dialog() override;

  // Runs the created dialog modally: blocks input to its owner (or parent), shows the dialog, and
  // runs a nested Qt event loop (messages, timers and sends from other threads are served
  // in it) until EndDialog; then releases the owner, destroys the dialog and returns
  // the code. -1 when the dialog is not created, was destroyed or deleted during the run, or
  // the loop ended for WM_QUIT (which is then passed on to the enclosing loop).
  INT_PTR RunModal();
  // Ends a modal run with the code, once the current message is handled; a modeless dialog
  // is hidden. May be called before RunModal (it then returns at once).
  void EndDialog(INT_PTR result);
  bool InModalLoop() const { return loop_ != nullptr; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL TranslateDialogKey(const MSG& msg) override;
  void AfterCreate() override;

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

 private:
  QEventLoop* loop_ = nullptr;
  bool ended_ = false;
  INT_PTR result_ = -1;
};

}  // namespace plat::ui
