#pragma once

#include <string>

#include "UiLock/CLockFormDlg.h"

class CLockManager;

// The lock window: the password edit, unlock, close (the interface stays locked) and the
// forgotten-password button; counts wrong passwords since the last unlock. GUI thread only;
// the manager owns it.
class CLockDialog : public CLockFormDlg {
 public:
  CLockDialog(ILockHost& host, CLockManager& manager);

  int WrongCount() const { return wrongCount_; }

 protected:
  void BeforeShow() override;
  void OnControlClick(plat::skin::CtrlBase* control) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void ForgetPassword();

  CLockManager& manager_;
  int wrongCount_ = 0;
};

// The error for the count-th wrong password in a row (1 for the first).
std::wstring WrongPasswordText(int count);
