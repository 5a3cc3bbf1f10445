#pragma once

#include <functional>

#include "core/FamilyContext.h"
#include "push/PushHub.h"

namespace emu::push {

// The push service's test hooks:
//   POST push-event?account=A&path=P&items=I&eventid=E&count=N
//        N (default 1) event messages, written in one piece, to every authenticated session
//        of A; answers {"sessions": reached}
//   GET or POST push-sessions  the sessions with what each received (PushHub::SessionsJson)
//   POST push-config?heartbeat=S&boshWait=MS&split=BYTES&gap=MS&domain=D&stream=up|down
//        changes the settings given ("split": stream writes and BOSH answers go out in
//        pieces of that many bytes, "gap" ms apart); "stream" closes or opens both stream
//        ports
//   POST push-fault?action=stall|drop|flood[&bytes=N]
//        the sessions open now answer nothing more (stall), are ended (drop: a stream's
//        connection is closed, a BOSH session's next request is answered "terminate") or
//        answer their next BOSH poll with a body of N bytes (flood), made as it is sent;
//        answers {"sessions": n}
// setListening opens (true) or closes the stream ports; true once done.
void InstallPushHooks(FamilyContext& context, PushHub& hub, std::function<bool(bool)> setListening);

}  // namespace emu::push
