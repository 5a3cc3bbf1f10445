#pragma once

#include "SentCall.h"
#include "ThreadQueue.h"

namespace plat {

// Waits up to ms for a queued sent call to complete (serving the caller's sent messages
// when serve); false when the time ran out first. A wait longer than the send stall limit
// logs the two threads, the window and the message once. Sender thread, outside every lock.
bool AwaitSent(SentCall& call, const ThreadQueue& owner, DWORD ms, bool serve);

}  // namespace plat
