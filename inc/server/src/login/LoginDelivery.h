#pragma once

#include "server/src/dispatch/BaseRet.h"
#include "server/src/dispatch/DispatchReply.h"

// The last step of every portal and account-centre reply handler: the caller's callback,
// when there is one, with the result and the record.
template <class Ret>
void Deliver(const DispatchReply& reply, int result, const Ret& ret) {
  if (reply.callback != nullptr) reinterpret_cast<RequestCallback<Ret>>(reply.callback)(result, ret);
}

// The transport status, or read(ret) when a reply arrived.
template <class Ret, class Read>
int ReadReply(const DispatchReply& reply, Ret& ret, Read read) {
  return reply.status == 0 ? read(ret) : reply.status;
}
