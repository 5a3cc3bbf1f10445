#pragma once

#include "FeedbackDlg/CFeedBackDlg.h"
#include "FeedbackDlg/IFeedbackDlgHost.h"

class COrvaneMgrApp;

// The feedback dialog in the program: one for the process, over the application's skin,
// main window, tray and message box, handing the feedback to the file-manager module.
// GUI thread only; the application outlives the part.
class CFeedbackPart final : public IFeedbackDlgHost {
 public:
  explicit CFeedbackPart(COrvaneMgrApp& app) : app_(app) {}

  void Show();
  void Close() { dlg_.CloseIfVisible(); }

  plat::skin::Skin* SkinObject() override;
  void SetAppIcon(plat::HWND window) override;
  plat::HWND MainWindow() override;
  void CloseTrayMenu() override;
  void MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons, unsigned icon) override;
  bool SendFeedback(const FeedbackRequest& request) override;

 private:
  COrvaneMgrApp& app_;
  CFeedBackDlg dlg_{*this};
};
