/*
 * Passes message boxes, the bind-number prompt and the closing of windows on to the code that
 * shows them.
 */
#include "PendingParts.h"

#include "Log/Log.h"
#include "OrvaneMsgBox.h"

int CPendingDialogs::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons,
                                unsigned icon) {
  return UMessageBox(nullptr, text.c_str(), caption.c_str(), buttons, icon, 0, 0, nullptr, nullptr);
}

void CPendingDialogs::ShowBindNumDlg(plat::HWND parent, const std::wstring& gateId, const std::wstring& artifact) {
  bindNum_.Show(parent, gateId, artifact);
}

// Leaves the upgrade and feedback windows alone; CloseFeedbackDlg handles the latter.
void CPendingDialogs::CloseAll() {
  bindNum_.Close();
  setDlg_.Close();
}
