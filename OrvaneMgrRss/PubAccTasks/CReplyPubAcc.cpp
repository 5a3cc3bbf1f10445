#include "PubAccTasks/CReplyPubAcc.h"

#include "Cache/Getters/IPubAccService.h"
#include "Log/Log.h"

namespace {

constexpr wchar_t kReplyError[] = L"设置共享已读标识错误（Quorel_SDK::ReplyShare）!!! SDK错误码：";

}  // namespace

CReplyPubAcc::CReplyPubAcc(IPubAccService& service, const std::wstring& account,
                           const std::vector<std::wstring>& catalogIds)
    : service_(service) {
  req.account = account;
  req.catalogIDList = catalogIds;
  req.readStatus = L"1";
  req.replyAllFlag = L"0";
}

TaskExecResult CReplyPubAcc::Execute(ICatalogEditService& /*unused*/) {
  int status = -1;
  if (!req.catalogIDList.empty() || !req.contentIDList.empty()) {
    status = service_.ReplyShare(req);
    if (status != 0) {
      resultText = kReplyError + std::to_wstring(status);
      MGR_LOG(CLog::kWarn, L"CReplyPubAcc::Execute", L"%s", resultText);
    }
  }
  Finish(status);  // the task may be gone from here on
  return {0, status};
}
