#pragma once

#include <functional>
#include <string>

struct tagGroupGetListRet;
struct tagItemGetListRet;

// The service calls of the contact list's load chain. Each call returns at once; its
// completion runs once, on a reply thread of the service library (or on the caller's
// thread when the call fails at once), with the record valid only during the completion.
class IContactService {
 public:
  using Done = std::function<void(int status)>;
  using GroupsDone = std::function<void(int status, const tagGroupGetListRet& groups)>;
  using ItemsDone = std::function<void(int status, const tagItemGetListRet& items)>;

  virtual ~IContactService() = default;

  // The signed-in account and the token of the service domain "AAS".
  virtual std::wstring Account() = 0;
  virtual std::wstring AasToken() = 0;
  // The account centre's log-in with the token as a "brztoken" credential, and its
  // register-and-log-in with the account.
  virtual void ThirdLogin(const std::wstring& token, Done done) = 0;
  virtual void RegisterAndLogin(const std::wstring& account, const std::wstring& token, Done done) = 0;
  // The contacts service's access token, then its groups and contacts (sorted by "1").
  virtual void AuthGetToken(Done done) = 0;
  virtual void GroupGetList(GroupsDone done) = 0;
  virtual void ItemGetList(ItemsDone done) = 0;
};
