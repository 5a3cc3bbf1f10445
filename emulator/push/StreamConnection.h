#pragma once

#include "core/AccountTable.h"
#include "plat/Thread.h"
#include "push/PushHub.h"

struct ssl_ctx_st;

namespace emu::push {

// Serves one stream connection until the client ends it, the hub drops it or stop is
// asked: answers the stream header, the authentication and the pings, and sends the events
// the hub queues for the session, as the hub's settings and faults say. fd stays the
// caller's.
void ServeStream(int fd, ssl_ctx_st* tls, PushHub& hub, AccountTable& accounts, plat::StopSignal& stop);

}  // namespace emu::push
