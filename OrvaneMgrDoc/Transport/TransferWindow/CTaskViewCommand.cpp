/*
 * Sends a list's command to the transfer window and waits for the answer it gives.
 */
#include "Transport/TransferWindow/CTaskViewCommand.h"

#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

plat::LRESULT CTaskViewCommand::Command(int code, plat::LPARAM arg) const {
  if (!plat::IsWindow(window_)) return 0;
  return plat::SendMessage(window_, message_, static_cast<plat::WPARAM>(static_cast<plat::LPARAM>(code)), arg);
}
