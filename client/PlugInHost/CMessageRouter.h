#pragma once

#include <atomic>

#include "PlugInHost/IHostShell.h"
#include "PlugInHost/ModuleSlots.h"

// Routes a module's CustomMessage: the host's own codes act through the shell, every other
// code is relayed to the file-manager module (Notify, then Sync), the share module (Notify,
// then Sync) and the fourth module (Notify). The backup module never gets relayed codes.
// Any thread; takes no lock (the slots are atomic, the shell locks for itself). Slots and
// shell must outlive the router.
class CMessageRouter {
 public:
  CMessageRouter(ModuleSlots& slots, IHostShell& shell) : slots_(slots), shell_(shell) {}

  // 1 except for 1217/1218 (the file-manager module's Sync), 1254 (1 while locked) and 1147
  // (1 while the floating window shows).
  int Route(int code, plat::WPARAM w, plat::LPARAM l);

 private:
  // The host's action for a code it owns; false when the code is not one of them.
  bool Own(int code, plat::WPARAM w, plat::LPARAM l, int* result);
  bool OwnWindowCode(int code, plat::WPARAM w, plat::LPARAM l);
  bool OwnIconCode(int code, plat::WPARAM w, plat::LPARAM l);
  void Relay(int code, plat::WPARAM w, plat::LPARAM l);
  void NotifySlot(ModuleSlot slot, int code, plat::WPARAM w, plat::LPARAM l);
  void PostToMain(int message, plat::WPARAM w, plat::LPARAM l);
  void SendToMain(int message, plat::WPARAM w, plat::LPARAM l);
  void ForwardSummary(const TransferSummary* summary, plat::LPARAM l);
  void ShowFloating(plat::WPARAM w);

  ModuleSlots& slots_;
  IHostShell& shell_;
  std::atomic<bool> mainRequested_{false};
};
