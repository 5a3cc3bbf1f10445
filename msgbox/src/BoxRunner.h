#pragma once

#include "DlgMsgBox.h"

// Runs one message box to its end on the GUI thread, the thread bound to Qt's loop
// (plat::ui::MessageBinding). From another thread the call goes through
// plat::ui::CallOnGuiThread: the caller blocks and keeps serving the messages sent to its
// own windows while the box is up.
namespace msgbox {

struct BoxOutcome {
  int result = -1;     // 1 OK, 2 cancel, -1 not shown
  int checkState = 0;  // the box's final check state (the initial one when not shown)
};

// Any thread. -1 when no GUI thread is bound or the box cannot be created.
BoxOutcome ShowBox(plat::HWND parent, const MsgBoxSettings& settings);

}  // namespace msgbox
