#pragma once

#include <string>

#include "plat/WinTypes.h"

// The error box of a plug-in module for service result codes.

// One box as UMessageBox (OrvaneMsgBox.h) takes it.
struct ErrorBoxRequest {
  plat::HWND parent = nullptr;
  std::wstring text;
  std::wstring caption;
  plat::UINT buttonFlags = 0;
  plat::UINT iconFlags = 0;
  plat::UINT autoCloseMs = 0;
  std::wstring checkText;
};

// What the error box needs of its module: the re-entry flag of the module's application
// object and the skinned box itself (the module's UMessageBox: the box lies above this
// layer). Both are used on the user-interface thread only.
class IErrorBoxHost {
 public:
  virtual ~IErrorBoxHost() = default;
  // Set while a box is open.
  virtual bool& ErrorBoxShown() = 0;
  // Shows the box modally and answers the box's result.
  virtual int ShowMessageBox(const ErrorBoxRequest& request) = 0;
};

// Shows text, or when it is empty the content text of code (ModuleErrorTexts.h), in host's
// box over parent, captioned "Tessaly管家", with the OK button alone, the information icon
// and the check box "下次不再提示". A request made while host's box is open is dropped.
// User-interface thread only; returns when the box has closed.
void ShowErrorBox(IErrorBoxHost& host, int code, std::wstring text, plat::HWND parent);
