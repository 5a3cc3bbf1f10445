/*
 * Runs the leaving of received shares as a queued task and builds the error text that CancleShare
 * and CReplyShare also use.
 */
#include "ShareTasks/CLeaveShare.h"

#include "Cache/Getters/IShareListService.h"

namespace {

constexpr wchar_t kLeaveError[] = L"退出分享错误（Quorel_SDK::LeaveShare）!!! SDK错误码：";

}  // namespace

std::wstring ShareTaskErrorText(const wchar_t* message, int status) { return message + std::to_wstring(status); }

TaskExecResult CLeaveShare::Execute(ICatalogEditService& /*unused*/) {
  int status = 0;
  const bool any = !leaveReq.catalogIDList.empty() || !leaveReq.contentIDList.empty();
  if (any && !leaveReq.account.empty()) status = service_.LeaveShare(leaveReq);
  // The text must be stored before Finish, which lets the reader at it.
  if (status != 0) resultText = ShareTaskErrorText(kLeaveError, status);
  Finish(status);  // the task may be gone from here on
  return {0, status};
}
