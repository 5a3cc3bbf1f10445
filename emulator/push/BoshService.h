#pragma once

#include "core/FamilyContext.h"
#include "push/PushHub.h"

namespace emu::push {

// BOSH on POST "/" with an XML body whose root is "body", on both servers: a body without
// "sid" opens a session; one with an "auth" child authenticates it; any other polls it,
// held open until events wait for the session or the hub's BOSH wait passes. A session
// that is unknown, a request id that does not go up, or a poll before authentication ends
// the session (type "terminate").
void InstallBosh(FamilyContext& context, PushHub& hub);

}  // namespace emu::push
