#pragma once

#include <memory>
#include <string>

#include "BindNumDlg/CBindNumDlg.h"
#include "BindNumDlg/IBindNumHost.h"

// The one phone-binding prompt of the application: every request replaces the open one.
// GUI thread only; the host outlives it.
class BindNumPrompt {
 public:
  explicit BindNumPrompt(IBindNumHost& host) : host_(host) {}

  // Destroys the open prompt, creates a new one for the parent (the desktop when null) with
  // the values, shows it centred on its parent, in the foreground and on top. 1; 0 when the
  // window could not be made.
  int Show(plat::HWND parent, const std::wstring& gateId, const std::wstring& artifact);
  // The open prompt; nullptr before the first.
  CBindNumDlg* Current() { return dialog_.get(); }
  // Closes the open prompt's window.
  void Close();

 private:
  IBindNumHost& host_;
  std::unique_ptr<CBindNumDlg> dialog_;
};
