#pragma once

#include <string>

#include "core/AccountTable.h"

namespace emu {

// The demo accounts of --seed demo, which scripts/run signs in with.
struct DemoAccount {
  const char* account;  // an 11-digit mobile number
  const char* password;
  const char* userId;
  const char* name;  // the display name a sign-in reports (gateID); each other's contact name
};

inline constexpr DemoAccount kDemoAccount{"13800138000", "Demo1234", "100000001", "张伟"};
// The second demo account, so that two users can share with each other: each is among the
// other's contacts.
inline constexpr DemoAccount kDemoAccount2{"13800138001", "Demo5678", "100000002", "李娜"};

// The display name of an account: a demo account's name, else the account itself.
std::string DisplayNameOf(const std::string& account);

// Adds the demo data unless present. Families with demo data of their own add it here.
// 0 or an SQLite code.
int SeedDemo(AccountTable& accounts);

}  // namespace emu
