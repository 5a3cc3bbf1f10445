/*
 * Turns the prompt's flag word into the box's texts, icon and visible parts, and the way the box
 * ended into its result word. The look is worked out before the window exists; the pending result
 * is chosen when a button ends the box, and MapResult comes last. The functions keep no state.
 */
#include "upgrade/MsgBoxCalLook.h"

namespace MsgBoxCalUpgrade {

namespace {

// True when at least one bit of the mask is set, so several flags can be tested joined by |.
bool Has(int flags, int bit) { return (flags & bit) != 0; }

// The first match wins, so an error bit beats a question bit; without an icon bit the success
// picture is used.
const wchar_t* IconOf(int flags) {
  if (Has(flags, MBC_ICON_ERR)) return L"MessageBoxCal.tip_err";
  if (Has(flags, MBC_ICON_ASK)) return L"MessageBoxCal.tip_ask";
  if (Has(flags, MBC_ICON_WARN)) return L"MessageBoxCal.tip_warn";
  if (Has(flags, MBC_ICON_UPDATE)) return L"MessageBoxCal.tip_update";
  return L"MessageBoxCal.tip_success";
}

// The texts in their order, a later one winning.
void ApplyTexts(int flags, MsgBoxCalLook& look) {
  look.checkText = Has(flags, MBC_CHECK_NOT_AGAIN) ? L"不再提示" : L"下次不再提示";
  if (Has(flags, MBC_CANCEL)) look.secondText = L"取消";
  if (Has(flags, MBC_NO)) look.secondText = L"否";
  if (Has(flags, MBC_CONTINUE)) look.okText = L"继续";
  if (Has(flags, MBC_RETRY)) look.okText = L"重试";
  if (Has(flags, MBC_OK)) look.okText = L"确定";
  if (Has(flags, MBC_YES)) look.okText = L"是";
  if (Has(flags, MBC_UPGRADE_CANCEL)) {
    look.okText = L"升级";
    look.secondText = L"取消";
    look.checkText = L"不再提醒";
  }
  if (Has(flags, MBC_CONTINUE_INSTALL)) {
    look.okText = L"继续安装";
    look.secondText = L"取消";
  }
  // Comes last so that it beats the OK texts above.
  if (Has(flags, MBC_UPGRADE_ONLY)) look.okText = L"升级";
}

}  // namespace

MsgBoxCalLook DescribeMsgBoxCal(int flags) {
  MsgBoxCalLook look;
  ApplyTexts(flags, look);
  // MBC_UPGRADE_ONLY hides the second button even beside MBC_CANCEL.
  look.showSecond = Has(flags, MBC_CANCEL | MBC_NO | MBC_UPGRADE_CANCEL) && !Has(flags, MBC_UPGRADE_ONLY);
  look.showCheck = !Has(flags, MBC_NO_CHECK | MBC_CONTINUE_INSTALL | MBC_UPGRADE_ONLY);
  look.showIcon = !Has(flags, MBC_NO_LOGO);
  look.iconName = IconOf(flags);
  look.notAgainFormat = Has(flags, MBC_CHECK_NOT_AGAIN);
  return look;
}

int OkPendingResult(int flags) {
  if (Has(flags, MBC_YES)) return 6;
  if (Has(flags, MBC_CONTINUE)) return 11;
  if (Has(flags, MBC_RETRY)) return 4;
  return 0;
}

int CancelPendingResult(int flags) { return Has(flags, MBC_NO) ? 7 : 0; }

int MapResult(int pending, int endCode, bool ticked) {
  // Indexed by the code: a pending 6 (yes) gives 32, or 160 when ticked, while a pending 11 lies
  // outside the table and stays 11.
  static constexpr int kMapped[] = {0, 1, 2, 4, 8, 16, 32, 64};
  const int code = pending != 0 ? pending : endCode;
  const int word = code >= 1 && code <= 7 ? kMapped[code] : code;
  return word + (ticked ? kTicked : 0);
}

}  // namespace MsgBoxCalUpgrade
