#pragma once

#include <string>

#include "UiLock/CLockFormDlg.h"

class CLockManager;

// The set-password window of the first lock: the password twice; OK sets it and locks,
// cancel and close unlock. GUI thread only; the manager owns it.
class CSetLockPswDlg : public CLockFormDlg {
 public:
  CSetLockPswDlg(ILockHost& host, CLockManager& manager);

 protected:
  void OnControlClick(plat::skin::CtrlBase* control) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void ClearEdits();

  CLockManager& manager_;
};

// The error for a chosen password and its confirmation; empty when they are accepted.
std::wstring NewPasswordError(const std::wstring& password, const std::wstring& confirm);
