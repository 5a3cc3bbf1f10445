#pragma once

#include <string>

#include "PlugInterface/IPlugInterface.h"
#include "plat/WinTypes.h"

// A page's two operations through PlugInterface, as the doors call them: the result codes
// a page receives.
namespace pagecall {

// How long a door waits for the hand-over: the client's start, its decision on the log-in
// text, its 30 attempts and an exchange, with the user asked on both ends of an address.
inline constexpr plat::DWORD kHandOverWaitMs = 300000;

// Runs the command and waits for its result code. A page outside the allowed origins gets
// 10002 (nothing is started), a log-in that is no string 10001; a command the user declined
// in the client 20004.
int WebCommand(IPlugInterface& plug, const WebArg& login, const WebArg& command);
std::wstring Version(IPlugInterface& plug);
// "code: N TEXT" as the command line prints it.
std::string CodeLine(int code);

}  // namespace pagecall
