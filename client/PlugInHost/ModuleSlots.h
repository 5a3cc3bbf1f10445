#pragma once

#include <atomic>

#include "plat/WinTypes.h"

class IModule;

// Slot indices of the host's modules and their views. The fourth slot holds the
// subscription module and its view.
enum ModuleSlot : int { kSlotDoc = 0, kSlotShare = 1, kSlotFourth = 2, kSlotBackup = 3, kSlotCount = 4 };

// Written by the loaders on the user-interface thread, read by the routing on any thread.
struct ModuleSlots {
  std::atomic<IModule*> module[kSlotCount] = {};
  std::atomic<plat::HWND> view[kSlotCount] = {};
};
