#pragma once

#include "ClientRefresh.h"
#include "ExportFrame.h"

namespace sdk {

// A result record made by an export for one asynchronous call: it carries the caller's
// callback, and the user data where the record has a member for it. The service class
// reads both when it sends; the record is dropped when the export returns.
template <class Ret, class Callback>
Ret CarryingCallback(Callback callback, void* userData = nullptr) {
  Ret ret{};
  ret.lpFunction = callback;
  if constexpr (requires { ret.pUserData; }) ret.pUserData = userData;
  return ret;
}

// Runs body in the frame of the export name, -1 after a caught exception, whose record
// names the current application-lock session: "Execption Error [<log name>(<session>)]".
template <class Body>
int RunNamingSession(const char* name, Body&& body) {
  const ExportFrame frame(name);
  return frame.Run(-1, body, L"%s", SessionId());
}

// As RunNamingSession, with the log name alone in the catch record.
template <class Body>
int RunPlain(const char* name, Body&& body) {
  const ExportFrame frame(name);
  return frame.Run(-1, body);
}

}  // namespace sdk
