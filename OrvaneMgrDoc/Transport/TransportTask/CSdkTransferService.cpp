/*
 * Names the logged-in account, or an empty string without a log-in object.
 */
#include "Transport/TransportTask/CSdkTransferService.h"

#include "Login/CLogin.h"

std::wstring CSdkTransferService::CurrentAccount() {
  CLogin* login = CLogin::GetInstance();
  return login ? login->GetCurAccount() : std::wstring();
}
