#pragma once

#include <string>

#include "plat/msg/Messages.h"

// The desktop's folder chooser. GUI thread only.
class IFolderChooser {
 public:
  virtual ~IFolderChooser() = default;
  // Lets the user pick a local folder, modal over owner, starting at folder. True with the
  // full path of the pick in folder; false, folder untouched, when the user cancelled.
  virtual bool ChooseFolder(plat::HWND owner, const std::wstring& title, std::wstring& folder) = 0;
};
