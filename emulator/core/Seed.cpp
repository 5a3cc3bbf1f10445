#include "core/Seed.h"

namespace emu {

int SeedDemo(AccountTable& accounts) {
  return accounts.Add(kDemoAccount.account, kDemoAccount.password, kDemoAccount.userId);
}

}  // namespace emu
