/*
 * Runs the power-off steps in order and stops at the first when it fails.
 */
#include "Transport/TransferWindow/ShutDownSequence.h"

#include "Transport/Records/TransportLog.h"
#include "Transport/TransferWindow/IPowerOff.h"
#include "Transport/TransferWindow/ITransferTipHost.h"

void RunShutDownSequence(ITransferTipHost& host, IPowerOff& power) {
  if (!power.Open()) {
    TMGR_LOG(CLog::kError, L"ShutDown", L"the login manager cannot be reached, the computer stays on");
    return;
  }
  // Comes after Open, so a failure there leaves the remembered password in place.
  if (host.IsUiLocked()) host.ClearRememberedPassword();
  if (!power.PowerOff()) TMGR_LOG(CLog::kWarn, L"ShutDown", L"the power-off was not accepted");
}
