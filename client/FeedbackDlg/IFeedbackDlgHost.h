#pragma once

#include <string>

#include "PlugInContract/FeedbackRecord.h"
#include "plat/msg/Messages.h"
#include "plat/skin/Skin.h"

// What the feedback dialog asks of the program. GUI thread only; the host outlives the
// dialog.
class IFeedbackDlgHost {
 public:
  virtual plat::skin::Skin* SkinObject() = 0;
  virtual void SetAppIcon(plat::HWND window) = 0;
  // The main window: the dialog centres over it and disables it while open; may be null.
  virtual plat::HWND MainWindow() = 0;
  // Closes the tray menu when one is open (the host's code 1108).
  virtual void CloseTrayMenu() = 0;
  // The skinned message box (UMessageBox's flags).
  virtual void MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons,
                          unsigned icon) = 0;
  // Hands the feedback to the file-manager module (notification 1200), which sends it in
  // the background; the record is the caller's for the call. true when the module took it.
  virtual bool SendFeedback(const FeedbackRequest& request) = 0;

 protected:
  ~IFeedbackDlgHost() = default;
};
