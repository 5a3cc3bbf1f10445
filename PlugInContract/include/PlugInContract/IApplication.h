#pragma once

#include "plat/WinTypes.h"

namespace plat::skin {
class Skin;
}

// The host as the modules see it: one object that lives as long as the process. The order
// of the virtual members is the contract: never reorder.
class IApplication {
 public:
  // Always 1: a caller learns only that it holds a host.
  virtual int Query() = 0;
  // Module-to-host message; any thread. Codes the host does not own are relayed to the
  // file-manager and share modules on the caller's thread.
  virtual int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) = 0;
  // The skin the host opened at start-up, for forms opened from it; may be null.
  virtual plat::skin::Skin* GetSkin() = 0;

 protected:
  ~IApplication() = default;
};
