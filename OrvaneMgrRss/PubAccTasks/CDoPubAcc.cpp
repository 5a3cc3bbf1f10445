#include "PubAccTasks/CDoPubAcc.h"

#include "Cache/Getters/IPubAccService.h"
#include "Log/Log.h"

namespace {

constexpr wchar_t kSubscribeError[] = L"订阅/取消订阅返回值有错误";
constexpr wchar_t kAlreadyInState[] = L"208000400";

}  // namespace

bool IsPubAccEntryDone(const std::wstring& retCode) { return retCode == L"0" || retCode == kAlreadyInState; }

CDoPubAcc::CDoPubAcc(IPubAccService& service, const std::wstring& account,
                     const std::vector<std::wstring>& pubAccounts, bool subscribe)
    : service_(service) {
  req.account = account;
  req.pubaccounts = pubAccounts;
  req.subflag = subscribe ? kSubscribeFlag : kCancelFlag;
}

bool CDoPubAcc::Succeeded() const { return Status() == 0 && reply.resultCode == L"0" && !reply.results.empty(); }

TaskExecResult CDoPubAcc::Execute(ICatalogEditService& /*unused*/) {
  const int status = service_.CrtPublicAcc(req, reply);
  if (status != 0) {
    resultText = kSubscribeError;
    MGR_LOG(CLog::kWarn, L"CDoPubAcc::Execute", L"%s %d", resultText, status);
  }
  Finish(status);  // the task may be gone from here on
  return {0, status};
}
