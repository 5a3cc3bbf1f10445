#pragma once

#include "plat/Export.h"
#include "plat/WinTypes.h"

// The client's skinned modal message box: a purple title band with the caption and a close
// button, a light body with an icon and the text, an OK button alone or with a "关闭"
// button, an optional check box, an optional automatic close. Answers 1 for OK (the OK
// button, Enter, the automatic close), 2 for cancel (the title's close button, "关闭",
// Esc, Alt+F4), -1 when the box cannot be shown (no GUI application in the process).
//
// buttonFlags  0x0001 the OK button alone (clear: OK and "关闭"); 0x0800 OK reads "安装";
//              0x1000 a check box, checked at first; 0x2000 a check box, unchecked at first
// iconFlags    0x20, 0x08, 0x10, 0x40 pick the icon, tested in this order; others the default
// unused       not read
// autoCloseMs  closes as OK once this time has passed (checked every 100 ms); 0 never
// checkText    the check box's label (null: none)
// checkState   with 0x1000 or 0x2000, receives the final state (1 checked, 0 not) whatever
//              the result; may be null
// Texts are wide and zero-terminated; null reads as empty. parent: the box is owned by and
// centred over it when it is a live window, else centred on the screen.
//
// Any thread. The box always runs on the GUI thread (the QApplication's thread). Called
// there, it runs a nested loop until the box closes; called from another thread, the call
// blocks until the box has closed and the caller keeps serving the messages sent to its
// own windows meanwhile.
ORVANE_EXTERN_C int UMessageBox(plat::HWND parent, const wchar_t* text, const wchar_t* caption, plat::UINT buttonFlags,
                                plat::UINT iconFlags, plat::UINT unused, plat::UINT autoCloseMs,
                                const wchar_t* checkText, int* checkState);
