#pragma once

#include <string>

namespace emu {

// Makes the client home remember the account as a sign-in on this computer would, without its
// password, unless it is remembered already (a kept password stays): the log-in window then
// offers it. Writes the client's account store, data/account.db, with the table's first
// columns; the client adds the later ones when it opens the store. 0 or an errno value.
int RememberAccount(const std::string& clientHome, const std::string& account);

}  // namespace emu
