#pragma once

#include <string>

#include "BindNumDlg/IBindNumHost.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The prompt to bind a mobile number to the account: the skin's form "BindNumDUI" with
// "CloseBtn" and "CancelBtn", which close it, and "BindNumBtn", which opens the account
// centre's binding page with the log-in answer's gate id and artifact and then closes it.
// Modeless; BindNumPrompt keeps the one instance. GUI thread only.
class CBindNumDlg : public plat::ui::Dialog {
 public:
  CBindNumDlg(IBindNumHost& host, std::wstring gateId, std::wstring artifact);
  ~CBindNumDlg() override;
  CBindNumDlg(const CBindNumDlg&) = delete;
  CBindNumDlg& operator=(const CBindNumDlg&) = delete;

  // Creates the window hidden with the parent (the desktop when null); false when there is
  // no skin or the skin lacks the form or one of its buttons.
  bool Create(plat::HWND parent);
  const std::wstring& GateId() const { return gateId_; }
  const std::wstring& Artifact() const { return artifact_; }
  // The binding page's address for this prompt's values and the configured centre.
  std::wstring BindPageUrl();
  // Opens the binding page when its address is not empty.
  void OpenBindPage();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;

 private:
  void OnDuiClick(plat::skin::CtrlBase* control);

  IBindNumHost& host_;
  std::wstring gateId_;
  std::wstring artifact_;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* cancelBtn_ = nullptr;
  plat::skin::CtrlBase* bindNumBtn_ = nullptr;
};
