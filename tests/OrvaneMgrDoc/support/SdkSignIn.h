#pragma once

#include "support/Emulator.h"

namespace docsupport {

// Sets the flat API up (InitEx with the log folder) and signs it in as the emulator's demo
// account with token, which the emulator is told first. Fails the calling test on error.
void SignInThroughSdk(const support::Emulator& emulator, const char* token);

}  // namespace docsupport
