/*
 * Turns a folder's state code into the text, buttons and tool tips the list shows, and folds many
 * states into one summary code. The functions hold no state.
 */
#include "BkListCtrl/BkListTexts.h"

#include "plat/Format.h"

namespace {

// Per list state 0 to 4, the buttons at positions 0 and 1.
constexpr int kButtons[5][2] = {
    {kBkStart, kBkRemove}, {kBkRemove, kBkCloud}, {kBkStart, kBkRemove}, {kBkRemove, kBkNone}, {kBkPause, kBkRemove},
};

}  // namespace

std::wstring BkStateText(int state, std::size_t failures, int remaining) {
  switch (state) {
    case 0:
      return failures >= 100 ? std::wstring(L"部分失败(99+)") : plat::Format(L"部分失败(%d)", static_cast<int>(failures));
    case 1:
      return L"完成";
    case 2:
      return L"暂停";
    case 3:
      return L"任务分析中...";
    case 4:
      return plat::Format(L"备份中(%d个)", remaining < 0 ? 0 : remaining);
    default:
      return {};
  }
}

int BkOverallState(const std::vector<int>& states) {
  auto any = [&](int wanted) {
    for (int state : states)
      if (state == wanted) return true;
    return false;
  };
  // Busy outranks the rest and analysing counts as busy, so {1, 3, 2} gives 4.
  if (any(4) || any(3)) return 4;
  // Tried in order of rank, so {1, 0} gives 0; an empty vector or unknown codes fall through to 8.
  for (int state : {2, 0, 1})
    if (any(state)) return state;
  return 8;
}

int BkButtonAt(int state, int position) {
  // Keeps the index inside the table; position 2, which the list's hit test also asks for, ends
  // here.
  if (state < 0 || state > 4 || position < 0 || position > 1) return kBkNone;
  return kButtons[state][position];
}

std::wstring BkButtonTip(int button) {
  switch (button) {
    case kBkRemove:
      return L"取消备份文件夹";
    case kBkStart:
      return L"启动自动备份";
    case kBkPause:
      return L"暂停自动备份";
    case kBkCloud:
      return L"查看云端位置";
    case kBkToLocal:
      return L"打开目录所在位置";
    default:
      return {};
  }
}
