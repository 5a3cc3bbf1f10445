#pragma once

#include <string>

#include "plat/WinTypes.h"

// Records the host reads from module messages. The sender owns them for the call only.

// w of 4977 and 4979: a catalogue item.
struct CatalogueItem {
  const wchar_t* name = nullptr;
  int kind = 0;
  const wchar_t* secondText = nullptr;
};

inline constexpr int kTransferTextUnits = 260;

// w of 2823 (and of the file-manager module's 4910, which fills it); the host posts a heap
// copy of count and text to the floating window, which frees it.
struct TransferSummary {
  int count = 0;                           // waiting plus running transfers
  wchar_t text[kTransferTextUnits] = {};   // the transfer status text while count > 0
  plat::HWND transferWindow = nullptr;     // the transfer manager window, null before it exists
  bool networkBroken = false;
  bool uploading = false;
  bool downloading = false;
  std::wstring leftTime;
  std::wstring speed;
};

// w of 1232: a usage data point for the logged-in account; the sender owns it for the call.
struct UsageRecord {
  std::wstring account;
  std::wstring key;
  std::wstring reserved;
  std::wstring value;  // extra text such as "type:1"
};
