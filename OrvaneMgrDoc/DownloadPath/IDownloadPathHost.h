#pragma once

#include <string>

#include "plat/skin/Skin.h"

class IConfigT;

// What the download folder dialog asks of the module that shows it. GUI thread only; the
// host outlives the dialog.
class IDownloadPathHost {
 public:
  // The module's skin, whose form "DownloadPathDUI" the dialog wears; null: no dialog.
  virtual plat::skin::Skin* SkinObject() = 0;
  // Closes the host's tray menu (host code 1108).
  virtual void CloseTrayMenu() = 0;
  // The signed-in account's T_CONFIG; null when there is no user store yet.
  virtual IConfigT* ConfigStore() = 0;
  // The folder downloads go to when the account has stored none, a full path.
  virtual std::wstring DefaultDownloadFolder() = 0;
  // The module's message box with one button, modal over owner.
  virtual void Notice(plat::HWND owner, const std::wstring& text) = 0;

 protected:
  ~IDownloadPathHost() = default;
};
