#pragma once

#include <string>

#include "plat/WinTypes.h"

namespace plat::skin {
class Skin;
}

// What the sharing dialogs ask of the module that shows them. GUI thread only; the host
// outlives the dialogs.
class IShareHost {
 public:
  // The module's skin with the forms "DocShareDUI" and "ShareLinkDUI"; null: no dialog.
  virtual plat::skin::Skin* SkinObject() = 0;
  // The signed-in account's number.
  virtual std::wstring Account() = 0;
  // The skinned message box over parent; its result (1 OK).
  virtual int MessageBox(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT buttons,
                         plat::UINT icon) = 0;
  // The module's error box with the text of a service code (ShowErrorBox).
  virtual void ShowErrorBox(int code, plat::HWND parent) = 0;
  // The text of a service code of a share request (the content table); empty when there
  // is none.
  virtual std::wstring ErrorText(int code) = 0;
  // The text of a service code of a link sent by SMS or e-mail (the log-in table); empty
  // when there is none.
  virtual std::wstring NoticeErrorText(int code) = 0;
  // The item became shared (host code 1330) or no longer is (1329 with the item).
  virtual void SharedStateChanged(const std::wstring& id, const std::wstring& name, bool shared) = 0;
  // Unicode text onto the clipboard: false when it could not be placed.
  virtual bool SetClipboardText(const std::wstring& text) = 0;
  // Opens an http or https address in the user's browser; other addresses are refused.
  virtual void OpenWebAddress(const std::wstring& url) = 0;

 protected:
  ~IShareHost() = default;
};
