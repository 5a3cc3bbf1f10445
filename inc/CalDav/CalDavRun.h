/*
 * Runs a calendar operation from session state to parsed result: build makes the request, Send
 * carries it, and parse fills ret only in the synchronous case.
 */
#pragma once

#include <optional>

#include "CalDav/CalDav.h"
#include "CalDav/CalDavRequest.h"
#include "server/src/frame/RequestFrame.h"

template <class Ret, class Build>
int CCalDav::Run(const char* operation, EN_CALLBACK code, Ret& ret, RequestCallback<Ret> callback, void* userData,
                 Parser<Ret> parse, Build build) {
  const CRequestFrame::State state = Frame().Take();
  if (!state.init) {
    Frame().LogNotInit(operation);
    return -2;
  }
  const std::optional<DavRequest> request = build(state);
  if (!request) return -1;
  DavReply reply;
  /* A queued request always returns here with ret unfilled. */
  if (auto sent = davrequest::Send(state, *request, code, reinterpret_cast<void*>(callback), userData, reply)) {
    return *sent;
  }
  return parse(reply.body, reply.headers, ret);
}
