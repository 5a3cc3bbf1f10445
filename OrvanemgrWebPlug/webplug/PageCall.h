#pragma once

#include <string>

#include "PlugInterface/IPlugInterface.h"
#include "plat/WinTypes.h"

// A page's two operations through PlugInterface, as the doors call them: the result codes
// a page receives.
namespace pagecall {

// How long a door waits for the hand-over: the client's start, its 30 attempts and an
// exchange.
inline constexpr plat::DWORD kHandOverWaitMs = 90000;

// Runs the command and waits for its result code. A page outside the allowed origins gets
// 10002 (nothing is started), a log-in that is no string 10001.
int WebCommand(IPlugInterface& plug, const WebArg& login, const WebArg& command);
std::wstring Version(IPlugInterface& plug);
// "code: N TEXT" as the command line prints it.
std::string CodeLine(int code);

}  // namespace pagecall
