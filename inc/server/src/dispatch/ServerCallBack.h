#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/dispatch/CallbackCode.h"

// The result dispatcher of every asynchronous service request. A service operation sends its
// request with AsyncServerCallback as the completion routine, the caller's callback and user
// data, and its operation code in nCallbackCode; the engine calls AsyncServerCallback once
// the reply is complete, and the dispatcher hands it to the code's row (CDispatchTable),
// which parses it and calls the callback.
//
// All members are static; the map and the table live from load to unload of the library.
class ORVANE_EXPORT CServerCallBack {
 public:
  // Files callback under code unless the pointer is filed already (the first code stays).
  // The filed code serves replies of requests that carry no code of their own. Any thread.
  static void AddCallback(void* callback, EN_CALLBACK code);

  // The completion routine (HttpCompletionRoutine). Runs on the engine's thread, which also
  // runs the parser and the callback; replies of different requests are dispatched in
  // parallel. The operation code is the request's own (OperationCodeScope), else the code
  // filed for callback; a reply with neither, or with a code without a row, is dropped
  // without a callback and without a log line. Codes 6000 to 6999 go whole to the portal
  // hand-off. Nothing escapes: an exception of a row is logged at error level and the call
  // returns normally. The references are only read during the call.
  static void AsyncServerCallback(const std::wstring& body, const std::string& bytes, int status,
                                  void* callback, void* userData, const std::wstring& headers);

 private:
  static int CodeFor(void* callback);
  static void LogFault(void* callback, void* userData, int code);
};
