#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/event/EventRecords.h"

class CRequestFrame;

// The service's timeline: create an event, read events, withdraw one, all posted to base
// address + "/devapp/oxel_timeline.IEvent" with the class's header block (the Authorization
// of the signed-in session on every operation, so the service can tell who reads or
// withdraws). All members are static.
//
// Each operation is asynchronous with a callback (codes 9, 10, 11, filed by the caller
// first), else synchronous on the calling thread. Results: -2 before Init (nothing sent),
// -1 an asynchronous request the engine refused (no callback follows), a failed exchange's
// transport code, -50 a reply without "result" (or, for create and read, without its
// response element), the server's resultCode, 0 with the record filled. The user data is
// accepted and not carried: the record reaching the callback has a null pUserData. Callbacks
// run on an engine thread with a fresh record that lives only for the call.
class ORVANE_EXPORT CIEvent {
 public:
  // Stores the session and builds the header block (no Accept line); the last call wins.
  // Hooked into CAas::InitServer. Logs the user and the address, never the token.
  static void InitIEvent(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                         const std::wstring& deviceId, const std::wstring& sessionId);

  // "account" is the account service's current user.
  static int CreateNewEvent(const tagNewEventReq& req, tagNewEventRes& ret, RequestCallback<tagNewEventRes> callback,
                            void* userData);
  // "account" is the user given to the last Init.
  static int GetEvents(const tagGetEventsReq& req, tagEventRes& ret, RequestCallback<tagEventRes> callback,
                       void* userData);
  // "account" is the record's.
  static int UndoEvent(const tagundoEventReq& req, tagundoEventRsp& ret, RequestCallback<tagundoEventRsp> callback,
                       void* userData);

  static int ParseNewEvent(const std::wstring& reply, tagNewEventRes& ret);
  // Every "eventInfo" of "eventList" in order; each field from its element wherever it is.
  static int ParseGetEvents(const std::wstring& reply, tagEventRes& ret);
  static int ParseUndoEvent(const std::wstring& reply, tagundoEventRsp& ret);

 private:
  static CRequestFrame& Frame();
};
