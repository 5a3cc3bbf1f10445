#pragma once

#include <string>
#include <vector>

#include "Cache/Getters/CCacheError.h"
#include "server/src/pubacc/PublicAccRecords.h"

class IPubAccService;

// The page's synchronous subscribe, for subscriptions made from inside an account. Owned by
// the public-account cache, which hands it to the page. service must outlive the object.
class CPubAccUtils : public CCacheError {
 public:
  explicit CPubAccUtils(IPubAccService& service) : service_(service) {}

  // Subscribes the account to the public accounts with one CrtPublicAcc call (subflag "2"),
  // blocking the calling (user-interface) thread until the service answered. -1 without a
  // request when the account or the list is empty; otherwise the call's status, and on 0
  // reply holds the service's resultCode and one entry per account. The caller treats a
  // non-zero status or a resultCode other than "0" as failure; reply is left alone then.
  int SubscribeSync(tagCrtPubAccRsp& reply, const std::wstring& account, const std::vector<std::wstring>& pubAccounts);

 private:
  IPubAccService& service_;
};
