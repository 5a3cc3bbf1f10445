/*
 * Maps transfer state codes to a cancel command and a progress label. Both switches mask off the
 * high half first, so 0x10096 is treated as 150.
 */
#include "mfcctrl/Painter/TransferStateText.h"

#include <algorithm>

#include "mfcctrl/View/ViewCommand.h"

namespace {

const wchar_t* StateLabel(int state) {
  switch (state & kTransferStateMask) {
    case 101:
    case 201:
      return L"任务分析中(";
    case 150:
      return L"正在上传(";
    case 199:
    case 299:
      return L"暂停(";
    case 102:
      return L"上传失败(";
    case 250:
      return L"正在下载(";
    default:
      return nullptr;
  }
}

}  // namespace

// A failed upload, 102, counts as in transfer because it still has a cancel command.
bool IsInTransfer(int state) { return CancelCommandFor(state) >= 0; }

int CancelCommandFor(int state) {
  switch (state & kTransferStateMask) {
    case 101:
    case 102:
    case 150:
    case 199:
      return VCC_CANCEL_UPLOAD;
    case 201:
    case 250:
    case 299:
      return VCC_CANCEL_DOWNLOAD;
    default:
      return -1;
  }
}

// The label ends with an open bracket, which the percentage closes here.
std::wstring TransferStateText(int state, int progress) {
  const wchar_t* label = StateLabel(state);
  if (label == nullptr) return {};
  return label + std::to_wstring(std::max(progress, 0)) + L"%)";
}
