#pragma once

#include <string>

// Posted by the transfer manager to the tray tip window when a download item ended done:
// wParam 0, lParam a TransferDoneNotice* that the receiver owns and frees.
inline constexpr unsigned WM_TMGR_TRANSFER_DONE = 0x4B7;

struct TransferDoneNotice {
  std::wstring name;  // file name with extension of the item's TaskName
  int isFolder = 0;
};
