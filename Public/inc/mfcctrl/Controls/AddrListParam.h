#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plat/msg/Messages.h"

// Sent by the drop list to its host: wParam the scroll position the host should take.
inline constexpr plat::UINT WM_ADDR_LIST_SCROLL = 1379;
// Posted by the drop list to its target window with the chosen entry's record in wParam
// (plat::PostOwnedMessage; the receiver takes it with plat::AdoptRecord). The record's type
// follows the request's kind: 0 AddrChoicePair, 1 StringTriple, 2 AddrListEntry.
inline constexpr plat::UINT WM_ADDR_NAVIGATE = 1265;
// Posted to the owner of the last request when the drop list hides (0, 0).
inline constexpr plat::UINT WM_ADDR_LIST_CLOSED = 1266;

// One row of the drop list: id, name and, for sub-entries, the parent folder id and a
// fourth text.
struct AddrListEntry {
  std::wstring id;
  std::wstring name;
  std::wstring third;
  std::wstring fourth;
};

// Kind 0's choice: (id, name).
using AddrChoicePair = std::pair<std::wstring, std::wstring>;

// What a caller fills to show or hide the drop list. The list takes the entries over.
struct tagAddrListParam {
  int kind = 0;  // 0, 1 or 2: the form of the choice record
  int x = 0;     // screen position of the list's top-left corner
  int y = 0;
  plat::HWND owner = nullptr;  // receives the choice
  std::wstring id;             // the clicked segment's id; empty for the category list
  std::vector<std::unique_ptr<AddrListEntry>> entries;
  int boldIndex = -1;  // the entry drawn bold, -1 for none
  int show = 1;        // 1 shows the list, 0 hides it
  int category = 0;    // 1 only for the category list
};
