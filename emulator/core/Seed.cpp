/*
 * Adds the demo accounts, stopping at the first failure, and maps their numbers to display names
 * from the same two constants.
 */
#include "core/Seed.h"

namespace emu {

int SeedDemo(AccountTable& accounts) {
  for (const DemoAccount& demo : {kDemoAccount, kDemoAccount2}) {
    if (int rc = accounts.Add(demo.account, demo.password, demo.userId)) return rc;
  }
  return 0;
}

std::string DisplayNameOf(const std::string& account) {
  for (const DemoAccount& demo : {kDemoAccount, kDemoAccount2}) {
    if (account == demo.account) return demo.name;
  }
  return account;
}

}  // namespace emu
