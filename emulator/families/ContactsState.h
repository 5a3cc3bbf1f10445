#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Store.h"

namespace emu {

// The contacts open API's state in the store (family "contacts"): access credentials issued
// for account-centre tickets, and each account's groups and contacts. Contacts are kept as
// the JSON objects the list reply carries. Thread-safe through the store.
class ContactsState {
 public:
  static constexpr char kFamily[] = "contacts";

  struct Access {
    std::string account;
    std::string secret;
  };

  explicit ContactsState(Store& store) : store_(store) {}

  // Registers the tables; once, before Store::Migrate.
  static void AddSchema(Store& store);

  // The account of an account-centre ticket (the centre family's table).
  std::optional<std::string> TicketAccount(const std::string& ticket);
  // Fresh access credentials for the account: the token, and the secret in *secret.
  std::string IssueAccess(const std::string& account, std::string* secret);
  std::optional<Access> FindAccess(const std::string& token);

  // An account's groups ({"groupId", "groupName", "createTime", ...}) and contacts, in the
  // order stored; the demo accounts' are seeded on their first look.
  Json::Value Groups(const std::string& account);
  std::vector<Json::Value> Items(const std::string& account);
  // Replaces the account's groups and contacts with the arrays "groups" and "items" of
  // data; false (nothing changed) when an entry is not an object or lacks its id.
  bool Replace(const std::string& account, const Json::Value& data);

 private:
  void SeedOnce(const std::string& account);
  std::vector<Json::Value> Objects(const std::string& sql, const std::string& account);

  Store& store_;
};

}  // namespace emu
