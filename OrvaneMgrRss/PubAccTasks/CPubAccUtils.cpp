#include "PubAccTasks/CPubAccUtils.h"

#include "Cache/Getters/IPubAccService.h"
#include "PubAccTasks/CDoPubAcc.h"

int CPubAccUtils::SubscribeSync(tagCrtPubAccRsp& reply, const std::wstring& account,
                                const std::vector<std::wstring>& pubAccounts) {
  if (account.empty() || pubAccounts.empty()) return -1;
  tagCrtPubAccRsp got;
  const int status = service_.CrtPublicAcc({account, pubAccounts, CDoPubAcc::kSubscribeFlag}, got);
  if (status == 0) reply = std::move(got);
  return status;
}
