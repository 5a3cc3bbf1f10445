/*
 * Reports shares as read in one service call. With no ids it returns 0 without calling, and a
 * failure reaches the log and the returned status but no stored text.
 */
#include "ShareTasks/CReplyShare.h"

#include "Cache/Getters/IShareListService.h"
#include "Log/Log.h"
#include "ShareTasks/CLeaveShare.h"

namespace {

constexpr wchar_t kReplyError[] = L"设置共享已读标识错误（Quorel_SDK::ReplyShare）!!! SDK错误码：";

}  // namespace

TaskExecResult CReplyShare::Execute(ICatalogEditService& /*unused*/) {
  if (replyReq.catalogIDList.empty() && replyReq.contentIDList.empty()) return {0, 0};
  const int status = service_.ReplyShare(replyReq);
  if (status != 0) MGR_LOG(CLog::kWarn, L"CReplyShare::Execute", L"%s", ShareTaskErrorText(kReplyError, status));
  return {0, status};
}
