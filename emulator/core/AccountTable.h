#pragma once

#include <optional>
#include <string>

#include "core/Store.h"

namespace emu {

struct AccountRecord {
  std::string account;  // the phone number
  std::string password;
  std::string token;    // session token, empty while signed out
  std::string userId;
};

// Table "account" of the store, owned by the frame; families extend it with schema steps
// of their own family that ALTER it. Thread-safe through the store.
class AccountTable {
 public:
  static constexpr char kFamily[] = "account";

  explicit AccountTable(Store& store) : store_(store) {}
  AccountTable(const AccountTable&) = delete;
  AccountTable& operator=(const AccountTable&) = delete;

  // Registers the table's schema steps; before Store::Migrate.
  static void AddSchema(Store& store);

  // Adds the account unless it exists (an existing one is left as it is). 0 or SQLite code.
  int Add(const std::string& account, const std::string& password, const std::string& userId);
  std::optional<AccountRecord> Find(const std::string& account);
  // The account whose current token this is; never matches an empty token.
  std::optional<AccountRecord> FindByToken(const std::string& account, const std::string& token);
  // The account whose current token this is, whatever its number; never an empty token.
  std::optional<AccountRecord> FindByAnyToken(const std::string& token);

 private:
  Store& store_;
};

}  // namespace emu
