#pragma once

#include <string>

#include "server/src/aas/AasRecords.h"

// A secret as the tool prints it: asterisks and its length, never a character of it.
std::string MaskedSecret(const std::wstring& secret);

// The signed-in session as lines "name: value", the token and the access token masked.
std::string SessionText(const ThirdPartyAasLoginRsp& rsp);
