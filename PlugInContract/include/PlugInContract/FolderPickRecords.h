#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlugInContract/ShareCopyOrder.h"
#include "plat/WinTypes.h"

// w and l of module codes 2833 (pick a folder) and 2834 (pick an item); the sender owns
// both for the call, which returns after the modal run.

struct FolderPickRequest {
  IShareCopyOwner* taskOwner = nullptr;  // runs the copy; null: only return the choice
  plat::HWND parent = nullptr;
  std::wstring targetId;  // 2834: receives the chosen item; 2833: non-empty asks for the copy
  std::wstring title;
  std::vector<std::wstring> contentIds;  // 2833: the files to copy
  std::vector<std::wstring> catalogIds;  // 2833: the folders to copy
};

struct FolderPickResult {
  std::int32_t dialogResult = -1;  // 1 OK (and the copy, when asked, done); 2 cancelled or the copy failed
  std::wstring chosenId;           // the item selected at the last OK press
  std::int32_t chosenIsFolder = 1;
};
