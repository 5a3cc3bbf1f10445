#pragma once

#include <string>
#include <vector>

#include "ContactService/IContactService.h"
#include "server/src/adressop/AdressOPRecords.h"

// The contacts service's chain answered at once from a list of the test's; records the
// calls made. token empty: the AAS token cannot be had.
class FakeContacts final : public IContactService {
 public:
  std::wstring token = L"aas";
  int loginStatus = 0;
  tagItemGetListRet list;
  std::vector<std::string> calls;

  std::wstring Account() override { return L"me"; }
  std::wstring AasToken() override {
    calls.push_back("token");
    return token;
  }
  void ThirdLogin(const std::wstring&, Done done) override {
    calls.push_back("login");
    done(loginStatus);
  }
  void RegisterAndLogin(const std::wstring&, const std::wstring&, Done done) override { done(-1); }
  void AuthGetToken(Done done) override {
    calls.push_back("auth");
    done(0);
  }
  void GroupGetList(GroupsDone done) override { done(-1, {}); }
  void ItemGetList(ItemsDone done) override {
    calls.push_back("items");
    done(0, list);
  }
  // A contact with its numbers.
  void Add(const std::wstring& name, std::vector<std::wstring> phones) {
    tagItemInfo item;
    item.name = name;
    item.phones = std::move(phones);
    list.items.push_back(item);
    list.nTotalCount = static_cast<int>(list.items.size());
  }
};
