#pragma once

#include <string>

#include "core/AccountTable.h"
#include "core/ClientHome.h"
#include "core/Registry.h"
#include "core/Store.h"

namespace emu {

// What a service family is given when it installs itself, before the store migrates and
// the servers start: it registers its handlers and its schema steps, and its handlers
// may keep references to everything here for the emulator's life.
struct FamilyContext {
  Registry& registry;
  Store& store;
  AccountTable& accounts;
  std::string blobDir;  // folder for file bodies, emptied by a state reset
  const EmulatorAddresses& addresses;  // the servers' ports: known once they listen, before any request
};

}  // namespace emu
