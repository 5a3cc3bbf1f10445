#pragma once

#include <functional>
#include <string>

#include "ContactService/IContactService.h"

// The load chain's calls through the flat API. The flat API hands no user data to these
// callbacks, so each call's completion waits in a slot of its operation: one chain at a
// time (the contact list runs one). Any thread.
class CSdkContactService final : public IContactService {
 public:
  // account: the signed-in account, asked at each register-and-log-in.
  explicit CSdkContactService(std::function<std::wstring()> account) : account_(std::move(account)) {}

  std::wstring Account() override { return account_ ? account_() : std::wstring(); }
  std::wstring AasToken() override;
  void ThirdLogin(const std::wstring& token, Done done) override;
  void RegisterAndLogin(const std::wstring& account, const std::wstring& token, Done done) override;
  void AuthGetToken(Done done) override;
  void GroupGetList(GroupsDone done) override;
  void ItemGetList(ItemsDone done) override;

 private:
  std::function<std::wstring()> account_;
};
