#pragma once

#include "Module/ModuleParts.h"
#include "plat/WinTypes.h"

// Turns the host's codes into calls on the module's units: a table of notifications and a
// table of queries, each code with its handler. Keeps no state between calls, so a code
// that a handler sends to the host and the host relays back may re-enter. User-interface
// thread only.
class CModuleDispatch {
 public:
  explicit CModuleDispatch(ModuleParts& parts) : parts_(parts) {}

  // 1 when the code is a notification of the table (whatever its handler did), else 0.
  int Notify(int code, plat::WPARAM w, plat::LPARAM l);
  // The query's answer; 1 for a code outside the table.
  int Sync(int code, plat::WPARAM w, plat::LPARAM l);

 private:
  ModuleParts& parts_;
};
