#pragma once

#include <string>

// The upgrade prompt's flag word and result word.
namespace MsgBoxCalUpgrade {

enum MsgBoxCalFlags : int {
  MBC_OK = 0x1,
  MBC_CANCEL = 0x2,
  MBC_RETRY = 0x4,
  MBC_ICON_ASK = 0x10,
  MBC_ICON_WARN = 0x20,
  MBC_ICON_ERR = 0x40,
  MBC_YES = 0x80,
  MBC_NO = 0x100,
  MBC_CONTINUE = 0x200,
  MBC_NO_LOGO = 0x400,
  MBC_NO_CHECK = 0x800,
  MBC_CHECK_NOT_AGAIN = 0x1000,
  MBC_ICON_UPDATE = 0x2000,
  MBC_UPGRADE_CANCEL = 0x4000,
  MBC_CONTINUE_INSTALL = 0x8000,
  MBC_UPGRADE_ONLY = 0x10000,
};

// Bits of the result word: 1 OK, 2 Cancel or Close, 8 retry, 32 yes, 64 no, 11 continue,
// plus kTicked when the check box showed and was ticked.
inline constexpr int kTicked = 0x80;

// What the flags make of the box. An empty text keeps the skin's own.
struct MsgBoxCalLook {
  std::wstring okText;
  std::wstring secondText;
  std::wstring checkText;
  bool showSecond = false;
  bool showCheck = true;
  bool showIcon = true;
  std::wstring iconName;  // a picture of the skin, "MessageBoxCal.tip_..."
  bool notAgainFormat = false;
};
MsgBoxCalLook DescribeMsgBoxCal(int flags);

// The pending result (0: none) the OK button leaves, and the one Close and the second
// button leave.
int OkPendingResult(int flags);
int CancelPendingResult(int flags);

// The result word for the box's end: the pending result when set, else the dialog's end
// code, mapped 1→1, 2→2, 3→4, 4→8, 5→16, 6→32, 7→64 (others unchanged), plus kTicked.
int MapResult(int pending, int endCode, bool ticked);

}  // namespace MsgBoxCalUpgrade
