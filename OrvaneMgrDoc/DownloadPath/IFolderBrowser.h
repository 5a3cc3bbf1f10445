#pragma once

#include <string>

#include "plat/msg/Messages.h"

// The desktop's folder chooser. GUI thread only.
class IFolderBrowser {
 public:
  virtual ~IFolderBrowser() = default;

  // Lets the user pick a folder, modal over owner, starting at folder. True with the full
  // path of the pick in folder; false, folder untouched, when the user cancelled.
  virtual bool BrowseFolder(plat::HWND owner, const std::wstring& title, std::wstring& folder) = 0;
};
