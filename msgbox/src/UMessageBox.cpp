/*
 * Runs one message box for C callers: gathers the arguments into settings, with null texts as
 * empty strings, and returns the box's result.
 */
#include "OrvaneMsgBox.h"

#include "BoxRunner.h"
#include "MsgBoxLayout.h"

namespace {

std::wstring TextOf(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace

ORVANE_EXTERN_C int UMessageBox(plat::HWND parent, const wchar_t* text, const wchar_t* caption, plat::UINT buttonFlags,
                                plat::UINT iconFlags, plat::UINT, plat::UINT autoCloseMs, const wchar_t* checkText,
                                int* checkState) {
  // Exceptions must not cross the C interface; they become -1, with *checkState left unwritten.
  try {
    const MsgBoxSettings settings{TextOf(text), TextOf(caption), TextOf(checkText), buttonFlags, iconFlags, autoCloseMs};
    const msgbox::BoxOutcome outcome = msgbox::ShowBox(parent, settings);
    if (checkState && msgbox::HasCheckBox(buttonFlags)) *checkState = outcome.checkState;
    return outcome.result;
  } catch (...) {
    return -1;
  }
}
