#pragma once

#include <string_view>

// The second start's side: hands one command to the running client's inter-process window
// (IpcFrame.h), with data when it is not empty, else the 32-bit value. Waits at most 1 s to
// connect and 1 s for the answer; true when the window took the command. Callers that only
// hand over may ignore the result. Any thread.
bool NotifyMgrToDeal(int command, int value, std::string_view data = {});
