#pragma once

#include <string>

#include "UiLock/ILockHost.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// A modeless window of the UI lock: a skinned form with an error line and an edit that
// takes the focus when shown. Created once on first showing (tool window, no owner, title
// "界面锁"), hidden rather than destroyed. GUI thread only; host outlives the window.
class CLockFormDlg : public plat::ui::Dialog {
 public:
  CLockFormDlg(ILockHost& host, std::wstring formName, std::wstring errorName, std::wstring focusName);
  ~CLockFormDlg() override;

  // Creates the window when needed, then shows it on top with the focus in the edit;
  // false when the skin or its form is missing.
  bool ShowForm();
  // Hides the error line and the window.
  void HideForm();
  void ShowError(const std::wstring& text);
  void HideError();
  std::wstring ErrorText() const;
  plat::skin::CtrlBase* Control(const wchar_t* name) const;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  void OnDestroy() override;
  // Before the window shows: the texts that follow the current state.
  virtual void BeforeShow() {}
  virtual void OnControlClick(plat::skin::CtrlBase* control) = 0;

  ILockHost& host_;

 private:
  std::wstring formName_;
  std::wstring errorName_;
  std::wstring focusName_;
  plat::skin::IUIFormObj* form_ = nullptr;
};

inline const wchar_t* const kLockTitle = L"界面锁";
