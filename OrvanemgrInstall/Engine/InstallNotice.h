#pragma once

#include <cstdint>
#include <string>

#include "plat/WinTypes.h"

// The installer's notice: what the install engine and the wizard's own questions report to
// the wizard window. It is sent, never posted (wParam = the record's address, lParam = 0):
// the sender owns the record and the wizard reads it only during the call.
inline constexpr plat::UINT WM_INSTALL_NOTICE = 1025;

enum InstallNoticeKind : std::int32_t {
  kNoticeFailed = 0,
  kNoticeSucceeded = 1,
  kNoticeProgress = 2,
  kNoticeAsk = 3,
};

struct InstallNotice {
  std::wstring text;
  std::int32_t percent = 0;  // 0..100; its low 16 bits are the progress bar's position
  std::int32_t kind = kNoticeSucceeded;
  std::int32_t buttons = 1;  // the installer message box's button flags
  std::int32_t icon = 8;     // and its icon flags
  std::int32_t* answer = nullptr;  // receives the box's result for kNoticeAsk when set
};
