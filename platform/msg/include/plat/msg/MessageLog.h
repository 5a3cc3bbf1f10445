#pragma once

#include <functional>
#include <string>

#include "plat/Export.h"
#include "plat/WinTypes.h"

// The message core's log: the few things it reports that no caller would otherwise see.
namespace plat {

// Receives each line (UTF-8, without line end) on the thread that logs it, possibly on
// several threads at once, outside every lock of the message core.
using MessageLogSink = std::function<void(const std::string& line)>;

// Replaces the sink; empty restores the default, which writes each line to standard error.
ORVANE_EXPORT void SetMessageLogSink(MessageLogSink sink);

// Makes a cross-thread send (SendMessage, SendMessageTimeout, DestroyWindow from another
// thread) that has waited ms for the owner thread log one line, once per send, naming both
// threads (kernel id and serial), the target window and the message; 0 turns it off. Off
// unless ORVANE_SEND_STALL_MS in the environment gives the limit when the message core
// starts (test runs set it). A sender blocked for long usually means that the owner thread
// waits for something the sender holds: see the GUI thread rule in docs/message-model.md.
ORVANE_EXPORT void SetSendStallLimit(DWORD ms);

}  // namespace plat
