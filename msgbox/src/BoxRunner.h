#pragma once

#include "DlgMsgBox.h"

// Runs one message box to its end on the GUI thread, the thread of the QApplication.
//
// Every deliverable links its own copy of the window layer, so the box may be shown in a
// process whose GUI thread is bound (plat::ui::MessageBinding) only in another copy. The
// runner then binds this copy's GUI thread for the life of the box and lets it go again;
// both bindings are served by every Qt loop.
//
// From another thread: when this copy's GUI thread is bound, the box is run through
// plat::ui::CallOnGuiThread and the caller keeps serving the messages sent to its own
// windows of this copy while it waits. Otherwise the box is queued to Qt's loop on the GUI
// thread and the caller waits on an event until it has closed (or until Qt drops the call
// with the application). Messages sent to the caller's windows of another copy are not
// served meanwhile.
namespace msgbox {

struct BoxOutcome {
  int result = -1;     // 1 OK, 2 cancel, -1 not shown
  int checkState = 0;  // the box's final check state (the initial one when not shown)
};

// Any thread. -1 when the process has no QApplication or the box cannot be created.
BoxOutcome ShowBox(plat::HWND parent, const MsgBoxSettings& settings);

}  // namespace msgbox
