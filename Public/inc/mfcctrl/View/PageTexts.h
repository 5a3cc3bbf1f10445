#pragma once

#include <string>

#include "plat/WinTypes.h"

// A page's new-item badge for wParam of a count message (count << 16 | low part): one digit
// in the single badge, 10 and more in the double one ("99+" from 100), none below 1.
struct PageBadge {
  bool single = false;
  bool twoDigits = false;
  std::wstring text;
};
PageBadge MakePageBadge(plat::WPARAM wParam);

// The transfer line: "正在传输%d个文件", with ",还有<left>,<speed>" when a speed is known (not
// empty and not "0B/S"); empty for no transfer.
std::wstring TransferLineText(int count, const std::wstring& leftTime, const std::wstring& speed);

// "共%d项" and "已选中%d项".
std::wstring ItemCountText(int count);
std::wstring SelectedCountText(int count);
